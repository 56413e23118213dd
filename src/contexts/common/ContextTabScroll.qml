import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// Holds a context view's tab content: in a vertical scroll view, or, for a calendar that
// scrolls itself, stretched over the whole area.
//   ContextTabScroll { context: "mood"; tab: "calendar"; content: Component { ... } }
// A tab whose main content is a list that grows with the data gives its rows too: the tab is
// then a list, the content above the rows (and `footer` below them), and the rows are made as
// they scroll in. A row sets its width from its parent (`width: parent ? parent.width : 0`),
// which keeps the screen's margins.
//   ContextTabScroll { ...; rows: vm.tasks; row: Component { WorkTaskRow { ... } } }
Item {
    id: root

    property string context
    property string tab
    property Component content
    /// The tab's list (a list model), or null for a tab without one.
    property var rows: null
    /// One row of `rows`.
    property Component row
    /// What follows the rows, or null.
    property Component footer
    /// Room between two rows.
    property real rowSpacing: 0
    readonly property alias fillsWithoutScroll: rules.fillsWithoutScroll

    ContextTabScrollModel {
        id: rules
        context: root.context
        tab: root.tab
    }

    Loader {
        anchors.fill: parent
        sourceComponent: rules.fillsWithoutScroll ? filled : root.rows ? listed : scrolled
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
    Component {
        id: listed
        RowList {
            id: list
            objectName: "tabList"
            leftMargin: Theme.padding
            rightMargin: Theme.padding
            bottomMargin: Theme.padding
            spacing: root.rowSpacing
            model: root.rows
            delegate: root.row
            // The content and the footer span the whole width, as the rows' margins are theirs.
            header: Loader {
                x: -list.leftMargin
                width: list.width
                sourceComponent: root.content
            }
            footer: Loader {
                x: -list.leftMargin
                width: list.width
                sourceComponent: root.footer
            }
            ScrollIndicator.vertical: ScrollIndicator {}
        }
    }
}
