import QtQuick
import Tarvelo

// The finance month calendar; shown by the router with `modelContext`. Not built yet.
ScreenPlaceholder {
    title: ScreenRoutes.tabTitle("finance", "calendar")
}
