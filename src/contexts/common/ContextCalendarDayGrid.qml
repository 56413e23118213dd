import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// The weekday header and the day grid of one month of a context calendar.
ColumnLayout {
    id: root

    required property ContextMonthCalendarModel calendar
    /// The month's cells (a ContextCalendarDaysModel).
    required property var days

    spacing: 8

    GridLayout {
        Layout.fillWidth: true
        columns: 7
        columnSpacing: 8
        Repeater {
            model: root.calendar.weekdaySymbols
            delegate: Text {
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumWidth: 10
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font.pixelSize: Theme.caption
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
            }
        }
    }

    GridLayout {
        objectName: "dayGrid"
        Layout.fillWidth: true
        columns: 7
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: root.days
            delegate: ContextCalendarDayCell {
                calendar: root.calendar
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                Layout.minimumWidth: 10
                Layout.preferredHeight: 64
            }
        }
    }
}
