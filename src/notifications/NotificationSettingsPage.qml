import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Notifications

// The app's own page for the reminder permission, where a phone would send the user to the
// system settings.
Sheet {
    id: root

    /// The page's model (a test may hand in its own).
    property NotificationPermissionModel model: NotificationPermissionModel {}

    title: root.model.pageTitle
    confirmText: UiTexts.done
    onConfirmed: root.model.closePage()
    onCancelled: root.model.closePage()

    /// Whether the page is on screen: the host opens it only once it has a window.
    property bool shown: root.model.pageVisible

    // The host's window arrives a moment before the sheet's own: open on the next turn.
    onShownChanged: Qt.callLater(root.followShown)
    Component.onCompleted: Qt.callLater(root.followShown)
    function followShown() {
        if (root.shown && !root.visible)
            root.open()
        else if (!root.shown && root.visible)
            root.dismiss()
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: 16
            implicitHeight: row.implicitHeight + 24
            radius: 12
            color: Theme.cardBackground

            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: 12
                anchors.leftMargin: 16

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: root.model.switchText
                    font.pixelSize: Theme.body
                    color: Theme.label
                }
                Switch {
                    objectName: "allowSwitch"
                    checked: root.model.allowed
                    onToggled: root.model.setAllowed(checked)
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.model.statusText
            font.pixelSize: Theme.footnote
            color: Theme.secondaryLabel
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.model.pageNote
            font.pixelSize: Theme.footnote
            color: Theme.secondaryLabel
        }
    }
}
