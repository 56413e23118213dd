import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The finance calendar tab: the month bar, the weekday header, the day grid and the month's
// totals. Every text and figure comes from CalendarViewModel; a tap on a day opens its sheet.
Rectangle {
    id: root

    /// The main store context, handed in by the tab router.
    property QtObject modelContext
    /// The screen's view-model, for the shell and for tests.
    readonly property CalendarViewModel viewModel: vm

    color: Theme.screenBackground

    CalendarViewModel {
        id: vm
        modelContext: root.modelContext
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: vm.screenTitle
        }

        ScrollView {
            id: scroll
            objectName: "calendarScroll"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: scroll.availableWidth - 32
                x: 16
                spacing: 16

                Item { implicitHeight: 0 }

                RowLayout {
                    Layout.fillWidth: true
                    ToolButton {
                        objectName: "previousMonth"
                        implicitWidth: 40
                        leftPadding: 0
                        rightPadding: 0
                        onClicked: vm.shiftMonth(-1)
                        background: Item {}
                        contentItem: SymbolIcon { name: "chevron.left.circle.fill"; color: Theme.accent; size: 28 }
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "monthTitle"
                        text: vm.monthTitle
                        font.pixelSize: Theme.title3
                        font.bold: true
                        color: Theme.accent
                    }
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "nextMonth"
                        implicitWidth: 40
                        leftPadding: 0
                        rightPadding: 0
                        onClicked: vm.shiftMonth(1)
                        background: Item {}
                        contentItem: SymbolIcon { name: "chevron.right.circle.fill"; color: Theme.accent; size: 28 }
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: 7
                    columnSpacing: 4
                    Repeater {
                        model: vm.weekdaySymbols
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
                    columnSpacing: 4
                    rowSpacing: 8
                    Repeater {
                        model: vm.days
                        delegate: Rectangle {
                            id: cell
                            required property string key
                            required property bool isDay
                            required property string dayNumber
                            required property bool isToday
                            required property string incomeMarker
                            required property string expenseMarker
                            objectName: "day-" + key
                            Layout.fillWidth: true
                            Layout.preferredWidth: 10
                            Layout.minimumWidth: 10
                            Layout.preferredHeight: 64
                            radius: 10
                            // Today is tinted over the card, never darker than the other days
                            // (on black a faint tint alone read as a disabled day).
                            color: !isDay ? "transparent"
                                 : isToday ? Qt.tint(Theme.cardBackground, Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b,
                                                                                   Theme.dark ? 0.3 : 0.12))
                                 : Theme.cardBackground

                            ColumnLayout {
                                visible: cell.isDay
                                anchors.fill: parent
                                anchors.margins: 2
                                spacing: 2
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.topMargin: 6
                                    text: cell.dayNumber
                                    font.pixelSize: Theme.subheadline
                                    font.bold: cell.isToday
                                    color: cell.isToday ? Theme.accent : Theme.label
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: cell.incomeMarker.length > 0
                                    horizontalAlignment: Text.AlignHCenter
                                    text: cell.incomeMarker
                                    font.pixelSize: Theme.caption2
                                    font.weight: Font.DemiBold
                                    fontSizeMode: Text.HorizontalFit
                                    // Down to 60 %: millions fit a day of the narrowest phone.
                                    minimumPixelSize: Math.round(Theme.caption2 * 0.6)
                                    color: Theme.appGreen
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: cell.expenseMarker.length > 0
                                    horizontalAlignment: Text.AlignHCenter
                                    text: cell.expenseMarker
                                    font.pixelSize: Theme.caption2
                                    font.weight: Font.DemiBold
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: Math.round(Theme.caption2 * 0.6)
                                    color: Theme.appRed
                                }
                                Item { Layout.fillHeight: true }
                            }
                            TapHandler {
                                enabled: cell.isDay
                                onTapped: vm.selectDay(cell.key)
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: vm.totalsHeading
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: [
                                { label: vm.incomeLabel, amount: vm.incomeText, tint: Theme.appGreen, name: "monthIncome" },
                                { label: vm.expenseLabel, amount: vm.expenseText, tint: Theme.appRed, name: "monthExpense" }
                            ]
                            delegate: CardModifier {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 10
                                ColumnLayout {
                                    width: parent.width
                                    spacing: 4
                                    Text {
                                        Layout.alignment: Qt.AlignHCenter
                                        text: modelData.label
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    Text {
                                        objectName: modelData.name
                                        Layout.fillWidth: true
                                        horizontalAlignment: Text.AlignHCenter
                                        text: modelData.amount
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: Theme.caption2
                                        font.pixelSize: Theme.subheadline
                                        font.bold: true
                                        color: modelData.tint
                                    }
                                }
                            }
                        }
                    }
                    CardModifier {
                        Layout.fillWidth: true
                        RowLayout {
                            width: parent.width
                            Text {
                                text: vm.balanceLabel
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                objectName: "monthBalance"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Theme.footnote
                                text: vm.balanceText
                                font.pixelSize: Theme.title3
                                font.bold: true
                                color: vm.balanceNegative ? Theme.appRed : Theme.appGreen
                            }
                        }
                    }
                }

                Item { implicitHeight: 16 }
            }
        }
    }

    SheetHost {
        viewModel: vm.daySheet
        sheet: Component { DayDetailSheet {} }
        properties: ({ modelContext: root.modelContext })
    }
}
