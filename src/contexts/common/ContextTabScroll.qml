import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Contexts.Common

// Holds a context view's tab content: in a vertical scroll view, or, for a calendar that
// scrolls itself, stretched over the whole area.
//   ContextTabScroll { context: "mood"; tab: "calendar"; content: Component { ... } }
Item {
    id: root

    property string context
    property string tab
    property Component content
    readonly property alias fillsWithoutScroll: rules.fillsWithoutScroll

    ContextTabScrollModel {
        id: rules
        context: root.context
        tab: root.tab
    }

    Loader {
        anchors.fill: parent
        sourceComponent: rules.fillsWithoutScroll ? filled : scrolled
    }

    Component {
        id: filled
        Loader {
            sourceComponent: root.content
        }
    }
    Component {
        id: scrolled
        Flickable {
            id: flick
            contentWidth: width
            contentHeight: inner.height
            // What scrolls past the tab's edge is not drawn over what lies beyond it.
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            Loader {
                id: inner
                width: flick.width
                sourceComponent: root.content
            }
        }
    }
}
