import QtQuick
import Tarvelo

// The finance overview; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle("finance", "overview")
}
