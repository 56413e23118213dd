import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// A line chart of labelled values on a card, over its TrendLineChartModel:
//   TrendLineChart { chart: vm.moodTrend; Layout.fillWidth: true }
Rectangle {
    id: root

    required property TrendLineChartModel chart

    implicitHeight: content.implicitHeight + 2 * Theme.padding
    radius: 12
    color: Theme.cardBackground

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.padding
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            // Each axis text centred on its grid line, the highest value on top.
            Item {
                objectName: "axis"
                Layout.preferredWidth: 26
                Layout.preferredHeight: root.chart.plotHeight
                Layout.alignment: Qt.AlignTop
                Repeater {
                    model: root.chart.axisMarks
                    delegate: Text {
                        required property string key
                        required property real lineY
                        required property string markText
                        width: parent.width
                        y: lineY - height / 2
                        horizontalAlignment: Text.AlignHCenter
                        text: markText
                        textFormat: Text.PlainText
                        font.family: Theme.emojiFamily
                        font.pixelSize: Theme.callout
                        color: Theme.secondaryLabel
                    }
                }
            }

            Item {
                id: plot
                objectName: "plot"
                Layout.fillWidth: true
                Layout.preferredHeight: 140
                Layout.alignment: Qt.AlignTop

                Binding { target: root.chart; property: "plotWidth"; value: plot.width }
                Binding { target: root.chart; property: "plotAreaHeight"; value: plot.height }

                Repeater {
                    model: root.chart.gridLines
                    delegate: Rectangle {
                        required property string key
                        required property real lineY
                        x: 0
                        y: lineY - 0.5
                        width: plot.width
                        height: 1
                        color: Theme.secondaryLabel
                        opacity: 0.12
                    }
                }

                Shape {
                    anchors.fill: parent
                    visible: root.chart.showsLine
                    ShapePath {
                        strokeColor: root.chart.accent
                        strokeWidth: 2.5
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        PathPolyline { path: root.chart.linePath }
                    }
                }

                // The dots go with the line: a single point shows only the grid.
                Repeater {
                    model: root.chart.points
                    delegate: Rectangle {
                        required property string key
                        required property real pointX
                        required property real pointY
                        required property real dotSize
                        required property bool muted
                        x: pointX - dotSize / 2
                        y: pointY - dotSize / 2
                        width: dotSize
                        height: dotSize
                        radius: dotSize / 2
                        visible: root.chart.showsLine
                        color: muted ? Theme.secondaryLabel : root.chart.accent
                        opacity: muted ? 0.35 : 1
                    }
                }

                Text {
                    objectName: "noData"
                    anchors.centerIn: parent
                    visible: root.chart.showsNoData
                    text: root.chart.noDataText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }
        }

        Item {
            objectName: "labels"
            Layout.fillWidth: true
            Layout.preferredHeight: 16
            Repeater {
                model: root.chart.points
                delegate: Text {
                    required property string key
                    required property real pointX
                    required property string label
                    x: 36 + pointX - width / 2
                    y: 8 - height / 2
                    width: root.chart.labelWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: label
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font.pixelSize: 9
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 5
                    color: Theme.secondaryLabel
                }
            }
        }
    }
}
