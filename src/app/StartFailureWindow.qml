import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tarvelo.Kit
import Tarvelo.App

// The window of a start that cannot go on: what is wrong, where, and a button that closes it.
Window {
    id: window

    required property StartFailure failure

    width: 390
    height: 844
    visible: true
    title: Qt.application.displayName
    color: Theme.screenBackground

    Binding {
        target: Theme
        property: "dark"
        value: window.failure.dark
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: closeButton.height + 32
        contentHeight: body.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            x: 24
            y: 48
            width: flick.width - 48
            spacing: 12

            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "info.circle.fill"
                size: 56
                color: Theme.appRed
            }
            Text {
                objectName: "startFailureCaption"
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: window.failure.caption
                font.pixelSize: Theme.footnote
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
            }
            Text {
                objectName: "startFailureTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: window.failure.title
                font.pixelSize: Theme.title2
                font.weight: Font.Bold
                color: Theme.label
            }
            Text {
                objectName: "startFailureMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: window.failure.message
                font.pixelSize: Theme.body
                color: Theme.label
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: place.implicitHeight + 24
                radius: 12
                color: Theme.cardBackground

                ColumnLayout {
                    id: place
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: window.failure.placeLabel
                        font.pixelSize: Theme.footnote
                        color: Theme.secondaryLabel
                    }
                    // Selectable, so the path can be copied into a file manager or a terminal.
                    TextEdit {
                        objectName: "startFailurePlace"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        text: window.failure.place
                        font.pixelSize: Theme.subheadline
                        color: Theme.label
                        selectionColor: Theme.accent
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        visible: window.failure.detail.length > 0
                        textFormat: Text.PlainText
                        text: window.failure.detailLabel
                        font.pixelSize: Theme.footnote
                        color: Theme.secondaryLabel
                    }
                    TextEdit {
                        objectName: "startFailureDetail"
                        Layout.fillWidth: true
                        visible: window.failure.detail.length > 0
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        text: window.failure.detail
                        font.pixelSize: Theme.footnote
                        color: Theme.secondaryLabel
                        selectionColor: Theme.accent
                    }
                }
            }
        }
    }

    Button {
        id: closeButton
        objectName: "startFailureClose"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        implicitHeight: 50
        onClicked: window.close()
        Accessible.name: window.failure.closeText
        background: Rectangle {
            radius: 12
            color: closeButton.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent
        }
        contentItem: Text {
            text: window.failure.closeText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
