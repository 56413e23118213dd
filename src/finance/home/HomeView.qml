import QtQuick
import Tarvelo

// The finance home screen; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle("finance", "home")
}
