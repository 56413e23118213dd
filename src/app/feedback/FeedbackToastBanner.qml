import QtQuick
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.App

// The toast line: white semibold text on a dark capsule (raised grey in dark), sliding in from the top.
// The shell places it in an overlay that lets touches through, where it covers nothing of the screen.
Item {
    id: root

    /// The feedback centre to show (the shared one unless a test gives another).
    property var feedback: FeedbackCenter
    /// The capsule's size and its top in the banner, for the shell to find it a place.
    readonly property size capsuleSize: Qt.size(capsule.width, capsule.height)
    readonly property real capsuleTop: 6
    property string _shownText

    /// A toast is about to show: its text and size are set.
    signal appearing()

    implicitWidth: capsule.width + 24
    implicitHeight: root.feedback.toastVisible ? capsule.height + 12 : 0
    clip: true

    Connections {
        target: root.feedback
        function onToastChanged() {
            if (root.feedback.toastVisible) {
                root._shownText = root.feedback.toastText
                root.appearing()
            }
        }
    }
    Component.onCompleted: _shownText = feedback.toastText

    Rectangle {
        id: capsule
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.feedback.toastVisible ? root.capsuleTop : -height
        opacity: root.feedback.toastVisible ? 1 : 0
        width: label.implicitWidth + 32
        height: label.implicitHeight + 20
        radius: height / 2
        // Dark on a light screen; in dark, a raised grey that stands off the black screen.
        color: Theme.dark ? Theme.raisedFill : Qt.rgba(0, 0, 0, 0.82)

        Behavior on y { NumberAnimation { duration: 200 } }
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Text {
            id: label
            anchors.centerIn: parent
            text: root._shownText
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
