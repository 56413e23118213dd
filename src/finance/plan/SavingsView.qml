import QtQuick
import Tarvelo

// The savings goals; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle("finance", "savings")
}
