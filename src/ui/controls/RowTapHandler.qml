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
    // Declared in a card (a Pane), the handler sits on the card's content: the card's padding
    // around it takes the row's taps too, up to the card's edges.
    readonly property Item _card: parent && parent.parent && parent.parent.contentItem === parent
                                  && parent.parent.leftPadding !== undefined ? parent.parent : null
    margin: _card ? Math.min(_card.leftPadding, _card.rightPadding, _card.topPadding, _card.bottomPadding) : 0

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
