import QtQuick
import QtQuick.Window

Window {
    id: window
    width: 390
    height: 844
    visible: true
    title: Qt.application.displayName

    Text {
        anchors.centerIn: parent
        text: Qt.application.displayName
        font.pixelSize: 28
        font.bold: true
    }
}
