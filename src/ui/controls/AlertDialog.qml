import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvelo.Kit

// An alert in the middle of the screen: a title, a message and one "OK" that only closes it.
//   AlertDialog { title: "Не удалось войти"; message: vm.errorMessage
//                 shown: vm.showsError; onClosed: vm.dismissError() }
Popup {
    id: root
    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: root }

    property string title
    /// Shown as plain text: it may come from a server.
    property string message
    /// Text of the one button.
    property string buttonText: UiTexts.ok
    /// Whether the alert should be on screen; it opens and closes itself to follow.
    property bool shown: false

    // The host's window may arrive a moment after the flag: follow it on the next turn.
    onShownChanged: Qt.callLater(root.followShown)
    Component.onCompleted: Qt.callLater(root.followShown)
    function followShown() {
        if (root.shown && !root.visible)
            root.open()
        else if (!root.shown && root.visible)
            root.close()
    }

    parent: T.Overlay.overlay
    modal: true
    width: parent ? Math.min(parent.width - 64, 300) : 280
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 0
    background: Rectangle {
        radius: 14
        color: Theme.elevatedBackground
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
            text: root.title
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: Theme.label
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: root.message.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: root.message
            font.pixelSize: Theme.footnote
            color: Theme.label
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 18
            implicitHeight: 1
            color: Theme.separator
        }
        ToolButton {
            objectName: "alertButton"
            Layout.fillWidth: true
            implicitHeight: 44
            onClicked: root.close()
            Accessible.name: root.buttonText
            background: Item {}
            contentItem: Text {
                text: root.buttonText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.body
                font.weight: Font.DemiBold
                // On the dark raised card the accent itself reads too dim.
                color: Theme.dark ? Qt.lighter(Theme.accent, 1.35) : Theme.accent
            }
        }
    }
}
