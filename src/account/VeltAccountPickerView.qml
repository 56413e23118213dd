import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Account

// The picker step of the sign-in sheet: the saved accounts (the signed-in one marked
// "Текущий"), each chosen by a tap and removed after a confirmation, and the way to another
// account.
ColumnLayout {
    id: root

    /// The picker's model (the sheet's `picker`).
    required property VeltAccountPickerModel model

    spacing: 16

    Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        text: root.model.labels.heading
        font.pixelSize: Theme.headline
        font.weight: Font.DemiBold
        color: Theme.label
    }
    Text {
        Layout.fillWidth: true
        visible: root.model.isEmpty
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: root.model.labels.empty
        font.pixelSize: Theme.subheadline
        color: Theme.secondaryLabel
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: !root.model.isEmpty
        spacing: 10

        ListStart {
            objectName: "savedAccounts"
            model: root.model.accounts
            title: root.model.labels.heading
            rowSpacing: 10
            delegate: Rectangle {
                id: row

                required property string key
                required property string displayName
                required property string detailText
                required property var avatarURL
                required property bool isCurrent

                objectName: "savedAccount-" + key
                width: parent ? parent.width : 0
                implicitHeight: rowContent.implicitHeight
                radius: 14
                color: Theme.cardBackground
                clip: true

                RowLayout {
                    id: rowContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    AbstractButton {
                        id: selectButton
                        objectName: "selectAccount"
                        Layout.fillWidth: true
                        padding: 12
                        Accessible.role: Accessible.Button
                        Accessible.name: row.displayName
                        onClicked: root.model.select(row.key)
                        background: Rectangle {
                            color: selectButton.pressed ? Theme.tertiarySystemFill : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            VeltProfileAvatar {
                                avatarURL: row.avatarURL
                                size: 44
                                cornerRadius: 12
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                // The name has the row's width to itself: up to two lines,
                                // then cut; the badge goes under the e-mail.
                                Text {
                                    objectName: "accountName"
                                    Layout.fillWidth: true
                                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: row.displayName
                                    font.pixelSize: Theme.body
                                    font.weight: Font.DemiBold
                                    color: Theme.label
                                }
                                Text {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: row.detailText
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                                Rectangle {
                                    objectName: "currentBadge"
                                    visible: row.isCurrent
                                    Layout.topMargin: 4
                                    implicitWidth: badgeText.implicitWidth + 16
                                    implicitHeight: badgeText.implicitHeight + 8
                                    radius: height / 2
                                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                                    Text {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        textFormat: Text.PlainText
                                        text: root.model.labels.current
                                        font.pixelSize: Theme.caption2
                                        font.weight: Font.DemiBold
                                        color: Theme.accent
                                    }
                                }
                            }
                            SymbolIcon {
                                Layout.leftMargin: 8
                                name: "chevron.right"
                                size: Theme.caption
                                color: Theme.tertiaryLabel
                            }
                        }
                    }
                    AbstractButton {
                        objectName: "removeAccount"
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        Accessible.role: Accessible.Button
                        Accessible.name: root.model.labels.remove
                        onClicked: root.model.askToRemove(row.key)
                        contentItem: Item {
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: "trash"
                                size: Theme.body
                                color: Theme.appRed
                            }
                        }
                        background: Item {}
                    }
                }
            }
        }
    }
    ActionButton {
        objectName: "addAnotherAccount"
        Layout.fillWidth: true
        kind: ActionButton.Prominent
        symbol: "person.badge.plus"
        text: root.model.labels.addAccount
        onClicked: root.model.addAccount()
    }

    ConfirmDialog {
        id: removal
        objectName: "removeAccountDialog"
        /// The account the dialog was opened for: the dialog closes before it reports the choice.
        property string pendingKey
        title: root.model.labels.removalTitle
        message: root.model.removalMessage
        destructiveText: root.model.labels.remove
        onAboutToShow: pendingKey = root.model.removalKey
        onConfirmed: root.model.confirmRemoval(pendingKey)
        onClosed: root.model.cancelRemoval()
    }
    Connections {
        target: root.model
        function onChanged() {
            if (root.model.confirmingRemoval && !removal.visible)
                removal.open()
            else if (!root.model.confirmingRemoval && removal.visible)
                removal.close()
        }
    }
}
