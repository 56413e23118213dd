import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Account
import Tarvelo.Settings

// The settings tab of every context; shown by the router with `modelContext`. "Профиль": the
// update announcement, the account row (which opens the account sheet) and "Настройки", with
// the settings screens pushed above it.
Rectangle {
    id: root

    property QtObject modelContext
    /// The account row's model, for tests.
    readonly property SettingsAccountRowModel accountRow: row
    /// The root's model, for tests.
    readonly property SettingsViewModel viewModel: vm
    /// The screens pushed above the root, for tests.
    readonly property StackView stack: stack

    color: Theme.screenBackground

    SettingsAccountRowModel {
        id: row
    }
    SettingsViewModel {
        id: vm
    }

    StackView {
        id: stack
        objectName: "settingsStack"
        anchors.fill: parent
        // Screens replace each other at once: nothing half-drawn over the page below.
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
        replaceEnter: null
        replaceExit: null
        initialItem: home
    }

    Component {
        id: home
        Rectangle {
            id: homePage
            color: Theme.screenBackground
            // Each time the root comes on screen: the tab opened, or a pushed screen closed.
            StackView.onActivated: vm.appeared()

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TarveloTitleRow {
                    Layout.fillWidth: true
                    // No switcher bar above this tab: the title's letters keep twice the side
                    // margin off the window's top (8 left them as close to it as to the side).
                    Layout.topMargin: 22
                    title: vm.labels.title
                }
                Flickable {
                    id: flick
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: column.implicitHeight + 32
                    boundsBehavior: Flickable.StopAtBounds

                    ColumnLayout {
                        id: column
                        x: Theme.padding
                        y: 8
                        width: flick.width - 2 * Theme.padding
                        spacing: 20

                        Rectangle {
                            objectName: "updateSection"
                            Layout.fillWidth: true
                            visible: vm.hasUpdate
                            implicitHeight: updateColumn.implicitHeight + 24
                            radius: 12
                            color: Theme.cardBackground
                            ColumnLayout {
                                id: updateColumn
                                x: Theme.padding
                                y: 12
                                width: parent.width - 2 * Theme.padding
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8
                                    SymbolIcon {
                                        name: "arrow.down.circle.fill"
                                        size: Theme.headline
                                        color: Theme.accent
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: vm.updateTitle
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.headline
                                        font.bold: true
                                        color: Theme.accent
                                    }
                                }
                                Text {
                                    objectName: "releaseNotes"
                                    Layout.fillWidth: true
                                    visible: vm.releaseNotes.length > 0
                                    text: vm.releaseNotes
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.subheadline
                                    color: Theme.secondaryLabel
                                }
                                ActionButton {
                                    objectName: "updateButton"
                                    Layout.fillWidth: true
                                    kind: ActionButton.Prominent
                                    text: vm.labels.update
                                    font.bold: true
                                    onClicked: vm.openUpdate()
                                }
                            }
                        }
                        SettingsAccountRow {
                            objectName: "accountRow"
                            Layout.fillWidth: true
                            model: row
                            onClicked: row.openAccount()
                        }
                        // A form card: its row takes taps in the card's side padding too.
                        FormSection {
                            Layout.fillWidth: true
                            SettingsLinkRow {
                                objectName: "settingsLink"
                                title: vm.labels.settings
                                symbol: "gearshape.fill"
                                onClicked: stack.push(Qt.resolvedUrl("AppSettingsView.qml"),
                                                      { modelContext: root.modelContext })
                            }
                        }
                    }
                }
            }
        }
    }

    SheetHost {
        active: row.showingAccount
        sheet: Component {
            AccountSheetView {
                modelContext: root.modelContext
                // Let go of the sheet after its own closing handlers have run.
                onClosed: Qt.callLater(row.closeAccount)
            }
        }
    }
}
