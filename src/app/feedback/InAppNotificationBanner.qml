import QtQuick
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.App

// The in-app notification: a full-width dark card with the title and, when not empty, the body.
Item {
    id: root

    /// The feedback centre to show (the shared one unless a test gives another).
    property var feedback: FeedbackCenter

    implicitWidth: 390
    implicitHeight: root.feedback.notificationVisible ? card.height + 12 : 0
    clip: true

    Rectangle {
        id: card
        x: 12
        y: root.feedback.notificationVisible ? 6 : -height
        opacity: root.feedback.notificationVisible ? 1 : 0
        width: root.width - 24
        height: lines.implicitHeight + 20
        radius: 12
        color: Theme.dark ? Theme.raisedFill : Qt.rgba(0, 0, 0, 0.85)

        Behavior on y { NumberAnimation { duration: 200 } }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        ColumnLayout {
            id: lines
            x: 14
            y: 10
            width: parent.width - 28
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: root.feedback.notificationTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.subheadline
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                Layout.fillWidth: true
                visible: root.feedback.notificationBody.length > 0
                text: root.feedback.notificationBody
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.caption
                color: Qt.rgba(1, 1, 1, 0.9)
            }
        }
    }
}
