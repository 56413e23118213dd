import QtQuick
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The finance overview; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: UiTexts.tabTitle("finance", "overview")
}
