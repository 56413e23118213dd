import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Account

// The welcome screen shown until the user has passed it. A stand-in: it only continues
// without an account.
Rectangle {
    id: root

    readonly property alias model: welcome

    color: Theme.screenBackground

    WelcomeModel {
        id: welcome
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 4 * Theme.padding
        spacing: 24

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: welcome.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.largeTitle
            font.bold: true
            color: Theme.label
        }
        Button {
            objectName: "continueWithoutAccount"
            Layout.fillWidth: true
            text: welcome.continueTitle
            onClicked: welcome.continueWithoutAccount()
        }
    }
}
