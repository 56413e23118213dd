import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// One cell of a context calendar: the day number, an emoji or a mark dot, and the background
// of the first case that applies (vacation gradient, mark tint, today's ring). Blanks are empty.
Item {
    id: cell

    required property ContextMonthCalendarModel calendar
    required property string key
    required property bool isDay
    required property string dayNumber
    required property bool numberTinted
    required property string emoji
    required property bool showsEmoji
    required property color dotColor
    required property bool isVacation
    required property color backgroundColor
    required property color ringColor
    required property bool tappable

    objectName: isDay ? "day-" + key : ""
    implicitHeight: 64

    // Read once the calendar is bound (delegates bind it after their own bindings may run).
    readonly property color tint: calendar ? calendar.contextColor : "transparent"
    readonly property color vacationStart: calendar ? calendar.vacationStart : "transparent"
    readonly property color vacationMiddle: calendar ? calendar.vacationMiddle : "transparent"
    readonly property color vacationEnd: calendar ? calendar.vacationEnd : "transparent"

    Rectangle {
        anchors.fill: parent
        visible: cell.isDay && !cell.isVacation
        radius: 10
        color: cell.backgroundColor
    }

    // The gradient runs from the top-leading to the bottom-trailing corner, inside the cell's
    // rounded outline.
    Shape {
        anchors.fill: parent
        visible: cell.isDay && cell.isVacation
        readonly property real r: 10
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: cell.width; y2: cell.height
                GradientStop { position: 0; color: cell.vacationStart }
                GradientStop { position: 0.5; color: cell.vacationMiddle }
                GradientStop { position: 1; color: cell.vacationEnd }
            }
            startX: 10; startY: 0
            PathLine { x: cell.width - 10; y: 0 }
            PathArc { x: cell.width; y: 10; radiusX: 10; radiusY: 10 }
            PathLine { x: cell.width; y: cell.height - 10 }
            PathArc { x: cell.width - 10; y: cell.height; radiusX: 10; radiusY: 10 }
            PathLine { x: 10; y: cell.height }
            PathArc { x: 0; y: cell.height - 10; radiusX: 10; radiusY: 10 }
            PathLine { x: 0; y: 10 }
            PathArc { x: 10; y: 0; radiusX: 10; radiusY: 10 }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: cell.isDay && cell.ringColor.a > 0
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: cell.ringColor
    }

    ColumnLayout {
        visible: cell.isDay
        anchors.centerIn: parent
        spacing: 3
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: cell.dayNumber
            font.pixelSize: Theme.subheadline
            font.bold: cell.numberTinted
            color: cell.numberTinted ? Theme.ink(cell.tint, Theme.dark) : Theme.label
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            visible: cell.showsEmoji
            text: cell.emoji
            font.family: Theme.emojiFamily
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption
            color: Theme.label
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            visible: !cell.showsEmoji
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: cell.dotColor
        }
    }

    TapHandler {
        enabled: cell.isDay && cell.tappable && cell.calendar !== null
        onTapped: cell.calendar.tapDay(cell.key)
    }
}
