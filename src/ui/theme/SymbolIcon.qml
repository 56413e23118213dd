import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A system symbol drawn in one colour:
//   SymbolIcon { name: "plus.circle.fill"; color: Theme.accent; size: 22 }
Image {
    id: root

    /// System symbol name, resolved through the symbol table.
    property string name
    /// Colour of the drawing.
    property color color: Theme.label
    /// Width and height in pixels.
    property real size: 17

    width: size
    height: size
    // Layouts give it the size it is drawn at, not that of its sharper image.
    Layout.preferredWidth: size
    Layout.preferredHeight: size
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: name.length > 0 ? Symbols.source(name, color) : ""
}
