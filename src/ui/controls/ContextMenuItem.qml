import QtQuick

// One entry of a ContextMenu: what it says and does. The menu draws it (ContextMenuEntry)
// when it first opens; a destructive one is red.
QtObject {
    /// The entry's text.
    property string text
    /// Optional system symbol at the end of the entry.
    property string symbol
    /// A destructive action: drawn in red.
    property bool destructive: false
    /// A disabled entry is drawn faint and takes no tap.
    property bool enabled: true
    /// A hidden entry takes no room in the menu.
    property bool visible: true

    /// The entry was chosen; the menu closes.
    signal triggered()
}
