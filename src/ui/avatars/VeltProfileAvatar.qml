import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The signed-in account's square picture with rounded corners; the app logo while there is
// no loadable address or when loading fails, a spinner while it loads.
//   VeltProfileAvatar { avatarURL: account.avatarURL; size: 56; cornerRadius: 14 }
Item {
    id: root

    /// Address of the picture (http or https); null or empty for none.
    property var avatarURL: null
    property real size: 40
    property real cornerRadius: 10

    width: size
    height: size

    Image {
        id: picture
        anchors.fill: parent
        asynchronous: true
        sourceSize: Qt.size(Math.ceil(root.size * 2), Math.ceil(root.size * 2))
        source: Avatars.source(root.avatarURL, root.size, root.cornerRadius)
        visible: status === Image.Ready
    }
    Image {
        anchors.fill: parent
        sourceSize: Qt.size(Math.ceil(root.size * 2), Math.ceil(root.size * 2))
        source: Avatars.logoSource(root.size, root.cornerRadius)
        visible: picture.source.toString() === "" || picture.status === Image.Error
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: Math.min(root.size, 32)
        height: width
        running: picture.status === Image.Loading
        visible: running
    }
}
