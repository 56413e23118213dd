import QtQuick
import Tarvelo

// The settings tab of every context; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle(AppSettingsStore.activeContextID, "settings")
}
