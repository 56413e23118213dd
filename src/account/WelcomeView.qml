import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Tarvelo.Kit
import Tarvelo.Account

// The first screen: the breathing logo, the name and its line, sign in with VeltID or go on
// without an account.
Item {
    id: root

    readonly property alias model: welcome
    /// The sign-in sheet (opened by "Войти с VeltID").
    readonly property alias authSheet: authSheet

    WelcomeViewModel {
        id: welcome
    }

    // From the top leading corner to the bottom trailing one.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.width
                y2: root.height
                GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35) }
                GradientStop { position: 0.5; color: Theme.screenBackground }
                GradientStop { position: 1; color: Theme.screenBackground }
            }
            startX: 0
            startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 40
        spacing: 28

        Item { Layout.fillHeight: true }

        Item {
            objectName: "welcomeLogo"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 180
            implicitHeight: 180

            Rectangle {
                id: halo
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                scale: 0.95
                SequentialAnimation on scale {
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.95; to: 1.05; duration: 2000; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.05; to: 0.95; duration: 2000; easing.type: Easing.InOutQuad }
                }
            }
            // The logo's shadow in the accent colour, a little below it.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 10
                width: 120
                height: 120
                radius: 28
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
                opacity: 0.5
            }
            Image {
                anchors.centerIn: parent
                width: 120
                height: 120
                sourceSize: Qt.size(240, 240)
                source: Avatars.logoSource(120, 28)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: welcome.labels.title
                font.family: Theme.roundedFamily
                font.pixelSize: 40
                font.bold: true
                color: Theme.label
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: welcome.labels.tagline
                font.pixelSize: Theme.subheadline
                color: Theme.secondaryLabel
            }
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 14

            AbstractButton {
                id: signInButton
                objectName: "signInWithVeltID"
                Layout.fillWidth: true
                topPadding: 16
                bottomPadding: 16
                Accessible.role: Accessible.Button
                Accessible.name: welcome.labels.signIn
                onClicked: welcome.signIn()
                contentItem: Item {
                    implicitHeight: signInRow.implicitHeight
                    Row {
                        id: signInRow
                        anchors.centerIn: parent
                        spacing: 10
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "person.crop.circle.fill"
                            size: Theme.title3
                            color: Theme.label
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: welcome.labels.signIn
                            font.pixelSize: Theme.headline
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                    }
                }
                background: Rectangle {
                    radius: 16
                    color: Qt.rgba(Theme.cardBackground.r, Theme.cardBackground.g, Theme.cardBackground.b, 0.6)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.25)
                    opacity: signInButton.pressed ? 0.75 : 1
                }
            }
            AbstractButton {
                id: continueButton
                objectName: "continueWithoutAccount"
                Layout.alignment: Qt.AlignHCenter
                padding: 6
                text: welcome.labels.continueWithoutAccount
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: welcome.continueWithoutAccount()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: continueButton.text
                    font.pixelSize: Theme.subheadline
                    color: Theme.secondaryLabel
                }
                opacity: pressed ? 0.5 : 1
            }
        }
    }

    VeltAuthWebView {
        id: authSheet
        objectName: "signInSheet"
        flow: VeltAuthFlow.Login
        onClosed: welcome.authClosed()
    }
    Connections {
        target: welcome
        function onShowingAuthChanged() {
            if (welcome.showingAuth)
                authSheet.open()
        }
    }
}
