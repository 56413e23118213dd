import QtQuick
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Settings

// "О приложении".
SettingsPage {
    id: page

    title: vm.title

    AboutSettingsViewModel {
        id: vm
    }

    FormSection {
        Layout.fillWidth: true

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 14
            Rectangle {
                implicitWidth: 56
                implicitHeight: 56
                radius: 14
                clip: true
                color: "transparent"
                Image {
                    anchors.fill: parent
                    source: BundleInfo.appLogo
                    sourceSize: Qt.size(112, 112)
                    fillMode: Image.PreserveAspectFit
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    Layout.fillWidth: true
                    text: vm.appName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.headline
                    font.bold: true
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: vm.versionLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.subheadline
                    color: Theme.secondaryLabel
                }
            }
        }
        FormRow {
            label: vm.developerLabel
            value: vm.developer
        }
        FormRow {
            label: vm.buildLabel
            value: vm.build
        }
        FormRow {
            label: vm.identifierLabel
            Text {
                text: vm.identifier
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 8
            text: vm.rights
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
