import QtQuick
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Settings

// The settings tab of every context; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: UiTexts.tabTitle(AppSettingsStore.activeContextID, "settings")
}
