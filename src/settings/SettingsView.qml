import QtQuick
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Account
import Tarvelo.Settings

// The settings tab of every context; shown by the router with `modelContext`. For now the
// account row (which opens the account sheet) over the notice of what is still to come.
Rectangle {
    id: root

    property QtObject modelContext
    /// The account row's model, for tests.
    readonly property SettingsAccountRowModel accountRow: row

    color: Theme.screenBackground

    SettingsAccountRowModel {
        id: row
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: UiTexts.tabTitle(AppSettingsStore.look.activeContextID, "settings")
        }
        SettingsAccountRow {
            objectName: "accountRow"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.padding
            Layout.rightMargin: Theme.padding
            Layout.bottomMargin: 20
            model: row
            onClicked: row.openAccount()
        }
        ContextComingSoon {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.padding
            Layout.rightMargin: Theme.padding
            text: UiTexts.placeholderNotice
        }
        Item {
            Layout.fillHeight: true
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
