import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit

// One row of the reserves and installments lists: the "this month" toggle on the left, the
// figures on the right (a tap opens the editor, a long press the menu). Every text and state
// comes from a MonthToggleModel row; the owner answers the signals by the row's key.
//   delegate: MonthToggleRow { editText: vm.labels.edit; customText: vm.labels.custom
//                              onToggleClicked: vm.toggle(key); onEditClicked: vm.edit(key) ... }
SwipeDeleteRow {
    id: row

    required property string key
    required property string title
    required property string subtitle
    required property string monthlyText
    required property bool monthlyRed
    required property real progress
    required property bool progressDone
    required property string doneText
    required property string leftText
    required property string statusText
    required property bool statusDone
    required property string termText
    required property bool termDone
    required property bool booked
    required property bool canToggle
    required property bool offersCustom

    /// The row can be swiped away (installments).
    property bool deletable: false
    /// "Изменить".
    property string editText
    /// "Другая сумма" or "Внести другую сумму".
    property string customText

    signal toggleClicked()
    signal editClicked()
    signal customClicked()

    swipe.enabled: deletable

    CardModifier {
        id: card
        width: row.width

        RowLayout {
            width: parent.width
            spacing: 12

            AbstractButton {
                id: toggle
                objectName: "monthToggle"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 32
                implicitHeight: 32
                enabled: row.canToggle
                Accessible.name: row.title
                Accessible.checkable: true
                Accessible.checked: row.booked
                onClicked: row.toggleClicked()
                background: Item {}
                contentItem: Item {
                    opacity: toggle.enabled ? 1 : 0.35
                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        color: "transparent"
                        border.width: 2.5
                        border.color: row.booked ? Theme.appGreen : Theme.accent
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: row.booked
                        name: "checkmark"
                        size: 12
                        color: Theme.appGreen
                    }
                }
            }

            ColumnLayout {
                id: details
                objectName: "monthDetails"
                Layout.fillWidth: true
                spacing: 8

                // The second line runs on under the amount: beside a large amount it keeps the
                // row's whole width. A title that does not fit beside the amount on one line
                // takes the whole width, the amount under it.
                GridLayout {
                    id: titleGrid
                    Layout.fillWidth: true
                    columns: width <= 0 || rowTitle.implicitWidth + columnSpacing + rowMonthly.implicitWidth <= width ? 2 : 1
                    columnSpacing: 8
                    rowSpacing: 4
                    Text {
                        id: rowTitle
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    Text {
                        id: rowMonthly
                        Layout.alignment: Qt.AlignTop
                        text: row.monthlyText
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                        color: row.monthlyRed ? Theme.appRed : Theme.accent
                    }
                    Text {
                        Layout.columnSpan: titleGrid.columns
                        Layout.fillWidth: true
                        visible: row.subtitle.length > 0
                        text: row.subtitle
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
                TintedProgressBar {
                    Layout.fillWidth: true
                    value: row.progress
                    tint: row.progressDone ? Theme.appGreen : Theme.accent
                }
                // Each pair stands side by side while it fits; the second goes under the first
                // when it does not (large amounts).
                GridLayout {
                    Layout.fillWidth: true
                    columns: width <= 0 || doneCaption.implicitWidth + columnSpacing + leftCaption.implicitWidth <= width ? 2 : 1
                    columnSpacing: 8
                    rowSpacing: 2
                    Text {
                        id: doneCaption
                        Layout.fillWidth: true
                        text: row.doneText
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                    Text {
                        id: leftCaption
                        text: row.leftText
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    visible: row.statusText.length > 0 || row.termText.length > 0
                    columns: width <= 0 || !termCaption.visible
                             || statusCaption.implicitWidth + columnSpacing + termCaption.implicitWidth <= width ? 2 : 1
                    columnSpacing: 8
                    rowSpacing: 2
                    Text {
                        id: statusCaption
                        objectName: "monthStatus"
                        Layout.fillWidth: true
                        text: row.statusText
                        font.pixelSize: Theme.caption
                        color: row.statusDone ? Theme.appGreen : Theme.secondaryLabel
                    }
                    Text {
                        id: termCaption
                        visible: row.termText.length > 0
                        text: row.termText
                        font.pixelSize: Theme.caption
                        color: row.termDone ? Theme.appGreen : Theme.secondaryLabel
                    }
                }

                RowTapHandler {
                    onActivated: row.editClicked()
                    onHeld: (at) => row.openMenu(at)
                }
            }
        }
    }

    holdOpensMenu: false
    menuEntries: [
        ContextMenuItem {
            text: row.editText
            symbol: "pencil"
            onTriggered: row.editClicked()
        },
        ContextMenuItem {
            visible: row.offersCustom
            text: row.customText
            onTriggered: row.customClicked()
        }
    ]
}
