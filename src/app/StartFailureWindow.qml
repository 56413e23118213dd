import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tarvelo.App

// The window of a start that cannot go on: what is wrong, where, and a button that closes it.
Window {
    id: window

    required property StartFailure failure
    // Never the kit's Theme singleton: making it reads the settings file.
    readonly property QtObject theme: failure.theme

    width: 390
    height: 844
    visible: true
    title: Qt.application.displayName
    color: window.theme.screenBackground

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

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 56
                implicitHeight: 56
                radius: 28
                color: window.theme.appRed

                // An exclamation mark: a bar and a dot.
                Rectangle {
                    x: (parent.width - width) / 2
                    y: 12
                    width: 6
                    height: 21
                    radius: 3
                    color: "white"
                }
                Rectangle {
                    x: (parent.width - width) / 2
                    y: 37
                    width: 7
                    height: 7
                    radius: 3.5
                    color: "white"
                }
            }
            Text {
                objectName: "startFailureCaption"
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: window.failure.caption
                font.pixelSize: window.theme.footnote
                font.weight: Font.DemiBold
                color: window.theme.secondaryLabel
            }
            Text {
                objectName: "startFailureTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: window.failure.title
                font.pixelSize: window.theme.title2
                font.weight: Font.Bold
                color: window.theme.label
            }
            Text {
                objectName: "startFailureMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: window.failure.message
                font.pixelSize: window.theme.body
                color: window.theme.label
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: place.implicitHeight + 24
                radius: 12
                color: window.theme.cardBackground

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
                        font.pixelSize: window.theme.footnote
                        color: window.theme.secondaryLabel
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
                        font.pixelSize: window.theme.subheadline
                        color: window.theme.label
                        selectionColor: window.theme.accent
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        visible: window.failure.detail.length > 0
                        textFormat: Text.PlainText
                        text: window.failure.detailLabel
                        font.pixelSize: window.theme.footnote
                        color: window.theme.secondaryLabel
                    }
                    TextEdit {
                        objectName: "startFailureDetail"
                        Layout.fillWidth: true
                        visible: window.failure.detail.length > 0
                        readOnly: true
                        selectByMouse: true
                        // Words, unlike the path above: broken inside one only when it does not fit a line.
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: window.failure.detail
                        font.pixelSize: window.theme.footnote
                        color: window.theme.secondaryLabel
                        selectionColor: window.theme.accent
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
            color: closeButton.down ? Qt.darker(window.theme.accent, 1.15) : window.theme.accent
        }
        contentItem: Text {
            text: window.failure.closeText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: window.theme.body
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
