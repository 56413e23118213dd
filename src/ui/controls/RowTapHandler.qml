import QtQuick

// The touch handling of a list row: a tap activates the row, a long press holds it (opens its
// menu). Lifting the finger after a long press is not also a tap, so holding a row never
// opens its editor behind the menu.
//   RowTapHandler { onActivated: vm.edit(card.key); onHeld: (at) => menu.popupAt(card, at) }
TapHandler {
    id: handler

    /// The row was tapped.
    signal activated()
    /// The row was long-pressed at `scenePosition`.
    signal held(point scenePosition)

    property bool _wasHeld: false

    onPressedChanged: {
        if (pressed)
            _wasHeld = false
    }
    onLongPressed: {
        _wasHeld = true
        held(point.scenePosition)
    }
    onTapped: {
        if (!_wasHeld)
            activated()
    }
}
