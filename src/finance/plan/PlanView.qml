import QtQuick
import Tarvelo

// The plan; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle("finance", "plan")
}
