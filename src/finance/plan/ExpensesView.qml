import QtQuick
import Tarvelo.Kit

// A section of the plan tab that is not built yet. The host sets `modelContext` and calls
// `addNew()` from its "+".
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext

    /// Opens the section's new-item editor; none yet.
    function addNew() {}

    ContextComingSoon {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.padding
        text: UiTexts.placeholderNotice
    }
}
