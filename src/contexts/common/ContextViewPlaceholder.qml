import QtQuick
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// A context view that is not built yet: the notice inside the tab's scroll container.
ContextTabScroll {
    id: root

    property QtObject modelContext
    property ContextFrame frame

    context: frame ? frame.context : ""
    content: Component {
        Item {
            implicitHeight: notice.implicitHeight + 2 * Theme.padding
            ContextComingSoon {
                id: notice
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                text: UiTexts.placeholderNotice
            }
        }
    }
}
