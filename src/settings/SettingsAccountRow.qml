import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// The settings tab's account row: the avatar, the name and the status line on a card; a tap
// opens the account sheet.
//   SettingsAccountRow { model: row; onClicked: row.openAccount() }
AbstractButton {
    id: control

    required property SettingsAccountRowModel model

    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    padding: Theme.padding
    topPadding: 12
    bottomPadding: 12
    Accessible.role: Accessible.Button
    Accessible.name: model.displayName

    contentItem: RowLayout {
        id: content
        spacing: 16
        VeltProfileAvatar {
            avatarURL: control.model.avatarURL
            size: 64
            cornerRadius: 16
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "accountRowName"
                Layout.fillWidth: true
                text: control.model.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.title2
                font.bold: true
                color: Theme.label
            }
            Text {
                objectName: "accountRowSubtitle"
                Layout.fillWidth: true
                text: control.model.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        SymbolIcon {
            name: "chevron.right"
            size: Theme.caption
            color: Theme.tertiaryLabel
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.cardBackground
        opacity: control.pressed ? 0.7 : 1
    }
}
