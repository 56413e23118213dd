import QtQuick
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The savings goals; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: UiTexts.tabTitle("finance", "savings")
}
