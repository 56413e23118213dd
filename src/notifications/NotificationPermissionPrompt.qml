import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Notifications

// The one-time question whether the app may show reminders; it stays until answered.
Popup {
    id: root
    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: root }

    /// The prompt's model (a test may hand in its own).
    property NotificationPermissionModel model: NotificationPermissionModel {}
    /// Whether the prompt is on screen: the host opens it only once it has a window.
    property bool shown: root.model.promptVisible

    // The host's window arrives a moment before the popup's own: open on the next turn.
    onShownChanged: Qt.callLater(root.followShown)
    Component.onCompleted: Qt.callLater(root.followShown)
    function followShown() {
        if (root.shown && !root.visible)
            root.open()
        else if (!root.shown && root.visible)
            root.close()
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    width: parent ? Math.min(parent.width - 64, 300) : 280
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    background: Rectangle {
        radius: 14
        color: Theme.cardBackground
    }

    contentItem: ColumnLayout {
        spacing: 0

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.model.promptTitle
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.model.promptMessage
            font.pixelSize: Theme.footnote
            color: Theme.secondaryLabel
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 18
            implicitHeight: 1
            color: Theme.separator
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            ToolButton {
                objectName: "denyNotifications"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 48
                onClicked: root.model.deny()
                background: Item {}
                contentItem: Text {
                    text: root.model.denyText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.body
                    color: Theme.accent
                }
            }
            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.separator
            }
            ToolButton {
                objectName: "allowNotifications"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 48
                onClicked: root.model.allow()
                background: Item {}
                contentItem: Text {
                    text: root.model.allowText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.body
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
            }
        }
    }
}
