import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvelo.Kit

// A date-only form row: the title, then the chosen day as a button that opens a month grid.
// Days are ISO texts ("2026-03-05"); days before the minimum cannot be tapped (the owner's
// view-model still enforces the minimum itself). A title too long to stand beside the day
// goes above it, whole.
//   DateField { title: "Дата"; isoDate: vm.dateIso; minimumIsoDate: vm.todayIso
//               onPicked: (iso) => vm.dateIso = iso }
Item {
    id: root

    property string title
    property alias isoDate: dateState.isoDate
    property alias minimumIsoDate: dateState.minimumIsoDate
    /// Colour of the day and of the month's arrows and chosen day: a context's own on its screens.
    property color tint: Theme.accent
    /// The user chose a day.
    signal picked(string isoDate)

    readonly property real gap: 8
    // Side by side while both fit in one line; else the title goes above the day, on up to two
    // lines. Placed by hand, as FormRow.
    readonly property bool oneLine: width <= 0 || label.implicitWidth + gap + opener.implicitWidth <= width
    readonly property real blockHeight: oneLine ? Math.max(label.height, opener.height)
                                                : label.height + 6 + opener.height
    implicitWidth: label.implicitWidth + gap + opener.implicitWidth
    // A row's height, as FormRow's: the day's pill keeps clear of the next row and the card edge.
    implicitHeight: Math.max(44, blockHeight)
    Layout.minimumHeight: 44

    DateFieldModel {
        id: dateState
    }

    FormLabel {
        id: label
        width: root.oneLine ? root.width - root.gap - opener.width : root.width
        y: root.oneLine ? (root.height - height) / 2 : (root.height - root.blockHeight) / 2
        text: root.title
        maximumLineCount: 2
    }
    AbstractButton {
        id: opener
        objectName: "dateButton"
        // The day shows whole.
        x: root.oneLine ? root.width - width : 0
        y: root.oneLine ? (root.height - height) / 2 : label.y + label.height + 6
        implicitWidth: chosen.implicitWidth + 20
        implicitHeight: chosen.implicitHeight + 12
        onClicked: {
            dateState.showChosenMonth(dateState.minimumIsoDate)
            popup.open()
        }
        background: Rectangle {
            radius: 8
            color: Theme.tertiarySystemFill
        }
        contentItem: Text {
            id: chosen
            text: dateState.buttonText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.body
            color: root.tint
        }
    }

    Popup {
        id: popup
        // Input on the popup reaches only the popup, nothing under it.
        readonly property PopupInputShield inputShield: PopupInputShield { target: popup }
        objectName: "datePicker"
        parent: T.Overlay.overlay
        modal: true
        // Escape closes the month, not the sheet it was opened in.
        focus: true
        width: parent ? Math.min(parent.width - 32, 360) : 320
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        padding: 12
        background: Rectangle {
            radius: 14
            color: Theme.elevatedBackground
            // In dark the dimmed screen around it is nearly as dark: an edge sets it off.
            border.width: Theme.dark ? 1 : 0
            border.color: Theme.raisedFill
        }
        contentItem: ColumnLayout {
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: dateState.monthTitle
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                ToolButton {
                    onClicked: dateState.previousMonth()
                    background: Item {}
                    contentItem: SymbolIcon { name: "chevron.left"; color: root.tint }
                }
                ToolButton {
                    onClicked: dateState.nextMonth()
                    background: Item {}
                    contentItem: SymbolIcon { name: "chevron.right"; color: root.tint }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: grid.spacing
                Repeater {
                    model: dateState.weekdays
                    delegate: Text {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: modelData
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
            }
            MonthGrid {
                id: grid
                Layout.fillWidth: true
                locale: Qt.locale("ru_RU")
                year: dateState.shownYear
                month: dateState.shownMonth - 1
                delegate: AbstractButton {
                    id: cell
                    required property int day
                    required property int month
                    required property int year
                    readonly property bool inMonth: month === grid.month
                    readonly property bool selectable: inMonth && dateState.isSelectable(year, month + 1, day)
                    readonly property bool chosen: dateState.isChosen(year, month + 1, day)
                    implicitHeight: 36
                    enabled: selectable
                    opacity: inMonth ? 1 : 0
                    onClicked: {
                        const iso = dateState.iso(year, month + 1, day)
                        popup.close()
                        root.picked(iso)
                    }
                    background: Rectangle {
                        anchors.centerIn: parent
                        width: 34
                        height: 34
                        radius: 17
                        color: cell.chosen ? root.tint : "transparent"
                    }
                    contentItem: Text {
                        text: cell.day
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.body
                        color: cell.chosen ? "white" : (cell.selectable ? Theme.label : Theme.tertiaryLabel)
                    }
                }
            }
        }
    }
}
