import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// The month calendar of a life context, over its ContextMonthCalendarModel:
//   ContextMonthCalendar { calendar: vm.calendar; Layout.fillWidth: true }
// One month with ±1 chevrons, or (the context's strip mode) eight months in a scrolling strip
// with ±6 chevrons; the legend and the hint follow. In strip mode give it the height to fill.
ColumnLayout {
    id: root

    required property ContextMonthCalendarModel calendar

    spacing: 12

    Binding {
        target: root.calendar
        property: "dark"
        value: Theme.dark
    }

    component ModeToggle: ToolButton {
        implicitWidth: 40
        background: Item {}
        Accessible.name: root.calendar.toggleAccessibleName
        ToolTip.text: root.calendar.toggleTooltip
        ToolTip.visible: hovered
        ToolTip.delay: 600
        onClicked: root.calendar.toggleMode()
        contentItem: SymbolIcon { name: root.calendar.toggleSymbol; color: root.calendar.contextColor; size: 22 }
    }

    component Chevron: ToolButton {
        id: chevron
        property string symbol
        implicitWidth: 40
        leftPadding: 0
        rightPadding: 0
        background: Item {}
        contentItem: SymbolIcon { name: chevron.symbol; color: root.calendar.contextColor; size: 28 }
    }

    // One month.
    ColumnLayout {
        objectName: "singleMonth"
        visible: !root.calendar.stripMode
        // Its width comes from the layout alone: a bound maximum (the calendar's own width) is
        // read in the middle of a layout pass and leaves the grid squeezed at its minimum.
        Layout.fillWidth: true
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Chevron {
                objectName: "previousMonth"
                symbol: "chevron.left.circle.fill"
                onClicked: root.calendar.shiftDisplayedMonth(-1)
            }
            Item { Layout.fillWidth: true }
            // A narrow window shrinks the month's name a little rather than push the buttons out.
            Text {
                objectName: "monthTitle"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                horizontalAlignment: Text.AlignHCenter
                text: root.calendar.monthTitle
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.headline - 2
                elide: Text.ElideRight
                font.pixelSize: Theme.title3
                font.bold: true
                color: Theme.ink(root.calendar.contextColor, Theme.dark)
            }
            Item { Layout.fillWidth: true }
            ModeToggle { objectName: "modeToggle" }
            Chevron {
                objectName: "nextMonth"
                symbol: "chevron.right.circle.fill"
                onClicked: root.calendar.shiftDisplayedMonth(1)
            }
        }

        ContextCalendarDayGrid {
            Layout.fillWidth: true
            calendar: root.calendar
            days: root.calendar.days
        }
    }

    // The strip of eight months.
    ColumnLayout {
        objectName: "monthStrip"
        visible: root.calendar.stripMode
        Layout.fillWidth: true
        Layout.fillHeight: root.calendar.stripMode
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "stripYear"
                text: root.calendar.stripYearTitle
                font.pixelSize: Theme.title2
                font.bold: true
                color: Theme.ink(root.calendar.contextColor, Theme.dark)
            }
            Item { Layout.fillWidth: true }
            ModeToggle { objectName: "stripModeToggle" }
            Chevron {
                objectName: "stripUp"
                symbol: "chevron.up.circle.fill"
                onClicked: root.calendar.shiftStrip(-6)
            }
            Chevron {
                objectName: "stripDown"
                symbol: "chevron.down.circle.fill"
                onClicked: root.calendar.shiftStrip(6)
            }
        }

        ListView {
            id: strip
            objectName: "stripList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 200
            clip: true
            spacing: 16
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { active: true }
            model: root.calendar.stripMonths
            delegate: ColumnLayout {
                id: block
                required property string key
                required property string title
                required property var days
                objectName: "month-" + key
                width: strip.width
                spacing: 12
                Text {
                    text: block.title
                    font.pixelSize: Theme.title3
                    font.bold: true
                    color: Theme.ink(root.calendar.contextColor, Theme.dark)
                }
                ContextCalendarDayGrid {
                    Layout.fillWidth: true
                    calendar: root.calendar
                    days: block.days
                }
            }

            function scrollToDisplayed() {
                if (root.calendar.stripScrollIndex >= 0 && count > root.calendar.stripScrollIndex)
                    positionViewAtIndex(root.calendar.stripScrollIndex, ListView.Beginning)
            }
            Component.onCompleted: Qt.callLater(scrollToDisplayed)
            Connections {
                target: root.calendar
                function onStripScrollRequested() { Qt.callLater(strip.scrollToDisplayed) }
            }
        }
    }

    ColumnLayout {
        objectName: "legend"
        visible: root.calendar.showsLegend
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.calendar.legend
            delegate: RowLayout {
                id: legendRow
                required property string key
                required property color swatch
                required property string title
                spacing: 8
                Rectangle {
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: legendRow.swatch
                }
                Text {
                    text: legendRow.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    Text {
        objectName: "hint"
        visible: root.calendar.showsHint
        Layout.fillWidth: true
        text: root.calendar.hint
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.caption
        color: Theme.secondaryLabel
    }
}
