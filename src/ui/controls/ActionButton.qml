import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A button in one of the kit's looks: plain text, bordered (tinted fill) or prominent (solid
// fill, white text); destructive ones are red. A text longer than the button goes on to a second
// line between words.
//   ActionButton { text: "Удалить трату"; destructive: true; onClicked: confirm.open() }
//   ActionButton { kind: ActionButton.Prominent; text: "Продолжить"; Layout.fillWidth: true }
AbstractButton {
    id: control

    enum Kind { Plain, Bordered, Prominent }

    /// The look: ActionButton.Plain, .Bordered or .Prominent.
    property int kind: ActionButton.Plain
    /// A destructive action: red instead of the accent colour.
    property bool destructive: false
    /// Optional system symbol before the text.
    property string symbol

    /// The button's colour: the accent, red for a destructive one, or a screen's own.
    property color tint: destructive ? Theme.appRed : Theme.accent
    // On a dark tinted fill the tint itself reads too dim; a lighter shade keeps the contrast.
    readonly property color foreground: !enabled ? Theme.tertiaryLabel
                                        : kind === ActionButton.Prominent ? "white"
                                        : kind === ActionButton.Bordered && Theme.dark ? Qt.lighter(tint, 1.35) : tint

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(kind === ActionButton.Plain ? 36 : 44, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: kind === ActionButton.Plain ? 4 : 16
    rightPadding: leftPadding
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: Theme.body
    font.weight: kind === ActionButton.Prominent ? Font.DemiBold : Font.Normal
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        implicitWidth: (icon.visible ? icon.width + row.spacing : 0) + label.oneLineWidth
        implicitHeight: Math.max(icon.visible ? icon.height : 0, label.implicitHeight)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            SymbolIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: control.symbol.length > 0
                name: control.symbol
                color: control.foreground
                size: 18
            }
            TwoLineText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                room: control.availableWidth - (icon.visible ? icon.width + row.spacing : 0)
                text: control.text
                horizontalAlignment: Text.AlignHCenter
                font: control.font
                color: control.foreground
            }
        }
    }

    background: Rectangle {
        radius: 12
        visible: control.kind !== ActionButton.Plain
        color: !control.enabled ? Theme.tertiarySystemFill
               : control.kind === ActionButton.Prominent ? control.tint
               : Qt.rgba(control.tint.r, control.tint.g, control.tint.b, Theme.dark ? 0.24 : 0.14)
        opacity: control.pressed ? 0.75 : 1
    }
    opacity: kind === ActionButton.Plain && pressed ? 0.5 : 1
}
