import QtQuick
import Tarvelo.App

// Shows the screen of a context and tab (see ScreenRoutes). A new context or tab builds
// the screen afresh.
Item {
    id: root

    /// Raw values of the context and tab to show.
    property string context
    property string tab
    property QtObject modelContext
    /// The screen on show.
    readonly property alias screen: loader.item
    readonly property string routeKey: context + "-" + tab

    function reload() {
        loader.source = ""
        loader.setSource(ScreenRoutes.screenFor(context, tab),
                         ScreenRoutes.screenProperties(context, tab, modelContext))
    }

    Loader {
        id: loader
        anchors.fill: parent
    }

    // Context and tab often change together: build once for both.
    onRouteKeyChanged: Qt.callLater(reload)
    Component.onCompleted: reload()
}
