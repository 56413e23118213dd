import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// A row of small labelled bars on a card, over its MiniBarChartModel:
//   MiniBarChart { chart: vm.weeklyHours; Layout.fillWidth: true }
Rectangle {
    id: root

    required property MiniBarChartModel chart

    implicitHeight: row.implicitHeight + 2 * Theme.padding
    radius: 12
    color: Theme.cardBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.padding
        spacing: 6
        Repeater {
            model: root.chart.bars
            delegate: ColumnLayout {
                id: cell
                required property string key
                required property real barHeight
                required property real barOpacity
                required property string caption
                objectName: key
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.alignment: Qt.AlignBottom
                spacing: 4
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: root.chart.rowHeight
                    Rectangle {
                        objectName: "bar"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: cell.barHeight
                        radius: 4
                        color: root.chart.accent
                        opacity: cell.barOpacity
                    }
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.caption
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font.pixelSize: 9
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                    color: Theme.secondaryLabel
                }
            }
        }
    }
}
