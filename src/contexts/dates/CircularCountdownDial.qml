import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Dates

// The countdown card of the "Скоро" tab: emoji and title above a round dial of six wedges
// (years to seconds), each filled by how much of its unit is left; the date and the position
// below. The dial turns with a drag and snaps to the nearest wedge on release. Every figure
// comes from the CountdownDialModel; the wedges are painted from the C++ geometry.
Rectangle {
    id: root

    /// The dial's state; the card shows nothing turning without one.
    property CountdownDialModel dial
    property string title
    property string emoji
    property string dateText
    property string positionLabel
    property bool showsNavigation: false
    property bool canGoPrevious: showsNavigation
    property bool canGoNext: showsNavigation

    signal previous()
    signal next()
    /// A tap on the dial.
    signal activated()
    /// A long press on the dial at a scene position.
    signal held(point scenePosition)

    implicitHeight: column.implicitHeight + 40
    radius: 24
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25) }
        GradientStop { position: 1; color: Theme.cardBackground }
    }

    ColumnLayout {
        id: column
        x: 12
        y: 20
        width: root.width - 24
        spacing: 12

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: root.emoji
            font.family: Theme.emojiFamily
            textFormat: Text.PlainText
            font.pixelSize: 36
            color: Theme.label
        }
        Text {
            objectName: "dialTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.title3
            font.bold: true
            color: Theme.label
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6

            ToolButton {
                objectName: "previousDate"
                visible: root.showsNavigation
                enabled: root.canGoPrevious
                implicitWidth: 36
                implicitHeight: 36
                onClicked: root.previous()
                background: Item {}
                contentItem: SymbolIcon {
                    name: "chevron.left"
                    size: 22
                    color: root.canGoPrevious ? Theme.accent : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.35)
                }
            }

            // The dial keeps its 268-point drawing and shrinks as a whole on a narrow card.
            Item {
                id: dialBox
                readonly property real side: Math.min(268, column.width - (root.showsNavigation ? 84 : 0))
                Layout.preferredWidth: side
                Layout.preferredHeight: side

                Item {
                    id: face
                    objectName: "dialFace"
                    width: 268
                    height: 268
                    scale: dialBox.side / 268
                    transformOrigin: Item.TopLeft

                    /// The turn as drawn: follows a drag at once, springs into place after it.
                    property real shownRotation: root.dial ? root.dial.rotationOffset : 0
                    Behavior on shownRotation {
                        enabled: root.dial !== null && !root.dial.isDragging
                        SpringAnimation { spring: 4; damping: 0.45; epsilon: 0.05 }
                    }

                    CountdownWedges {
                        anchors.fill: parent
                        rotation: face.shownRotation
                        fills: root.dial ? root.dial.fills : []
                        emphasizedIndex: root.dial ? root.dial.emphasizedIndex : 0
                        accent: Theme.accent
                        slotDegrees: root.dial ? root.dial.slotDegrees : 60
                        gapWidth: root.dial ? root.dial.gapWidth : 5
                    }

                    Repeater {
                        model: root.dial ? root.dial.wedges : null
                        delegate: Text {
                            required property int index
                            required property string key
                            required property string valueText
                            required property bool emphasized
                            readonly property point centre: root.dial ? root.dial.labelCentre(index, face.shownRotation) : Qt.point(134, 134)
                            objectName: "label-" + key
                            width: 64.32
                            x: centre.x - width / 2
                            y: centre.y - height / 2
                            horizontalAlignment: Text.AlignHCenter
                            text: valueText
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Math.round(font.pixelSize * 0.7)
                            // The regular face: the rounded one draws a Cyrillic "д" like a Latin "g".
                            // The label's colour, not white: the top wedge is pale while its value is 0.
                            font.bold: true
                            font.pixelSize: emphasized ? 18 : 16
                            color: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, emphasized ? 1 : 0.92)
                        }
                    }

                    DragHandler {
                        objectName: "dialDrag"
                        target: null
                        dragThreshold: 10
                        onCentroidChanged: {
                            if (active && root.dial)
                                root.dial.dragTo(centroid.pressPosition, centroid.position)
                        }
                        onActiveChanged: {
                            if (!active && root.dial)
                                root.dial.endDrag()
                        }
                    }
                    RowTapHandler {
                        onActivated: root.activated()
                        onHeld: (at) => root.held(at)
                    }
                }
            }

            ToolButton {
                objectName: "nextDate"
                visible: root.showsNavigation
                enabled: root.canGoNext
                implicitWidth: 36
                implicitHeight: 36
                onClicked: root.next()
                background: Item {}
                contentItem: SymbolIcon {
                    name: "chevron.right"
                    size: 22
                    color: root.canGoNext ? Theme.accent : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.35)
                }
            }
        }
        Text {
            objectName: "dialDate"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.dateText
            font.pixelSize: Theme.subheadline
            color: Theme.secondaryLabel
        }
        Text {
            objectName: "dialPosition"
            Layout.alignment: Qt.AlignHCenter
            visible: root.positionLabel.length > 0
            text: root.positionLabel
            font.pixelSize: Theme.caption
            font.weight: Font.Medium
            color: Theme.secondaryLabel
        }
    }
}
