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

    /// The route whose screen was built last.
    property string builtKey

    function reload() {
        // Building a screen computes all its figures: a route is built once, however many
        // changes lead to it within one turn (the first bindings of a start among them).
        if (builtKey === routeKey && loader.item)
            return
        builtKey = routeKey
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
