import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The finance home tab: allowance, payday, spend button, today's records, active budgets,
// next payments and the free balance. Every text and choice comes from HomeViewModel.
Rectangle {
    id: root

    /// The main store context, handed in by the tab router.
    property QtObject modelContext
    /// The screen's view-model, for the shell and for tests.
    readonly property HomeViewModel viewModel: vm

    color: Theme.screenBackground

    HomeViewModel {
        id: vm
        modelContext: root.modelContext
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: BundleInfo.displayName
        }

        ScrollView {
            id: scroll
            objectName: "homeScroll"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth - 32
                x: 16
                spacing: 16

                Item { implicitHeight: 0 }

                CardModifier {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            text: vm.labels.allowanceHeading
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        Text {
                            Layout.fillWidth: true
                            text: vm.allowanceText
                            font.family: Theme.roundedFamily
                            font.pixelSize: 42
                            font.bold: true
                            color: Theme.accent
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 30
                        }
                        // Two lines at most: a long budget title is cut so that the figures
                        // after it stay whole.
                        Text {
                            id: footnote
                            objectName: "allowanceFootnote"
                            Layout.fillWidth: true
                            text: footnoteTitle() + vm.allowanceFootnoteDetail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: Theme.footnote
                            color: Theme.secondaryLabel

                            /// How many lines `line` takes when broken between words at the
                            /// footnote's width (a word wider than a line takes lines of its own).
                            function linesOf(line) {
                                const space = footnoteMetrics.advanceWidth(" ")
                                let lines = 1
                                let used = -space
                                for (const word of line.split(" ")) {
                                    const w = footnoteMetrics.advanceWidth(word)
                                    if (used + space + w <= width) {
                                        used += space + w
                                    } else {
                                        lines += used > 0 ? 1 : 0
                                        lines += Math.floor(w / Math.max(width, 1))
                                        used = w % Math.max(width, 1)
                                    }
                                }
                                return lines
                            }
                            /// The longest start of the budget's title (at least three letters)
                            /// that leaves the whole line two lines.
                            function footnoteTitle() {
                                const title = vm.allowanceFootnoteTitle
                                const detail = vm.allowanceFootnoteDetail
                                if (title.length === 0 || width <= 0 || footnoteMetrics.height <= 0
                                        || linesOf(title + detail) <= 2)
                                    return title
                                let fits = Math.min(3, title.length)
                                let over = title.length
                                while (over - fits > 1) {
                                    const mid = Math.floor((fits + over) / 2)
                                    if (linesOf(title.slice(0, mid) + "…" + detail) <= 2)
                                        fits = mid
                                    else
                                        over = mid
                                }
                                return title.slice(0, fits).replace(/\s+$/, "") + "…"
                            }
                            FontMetrics {
                                id: footnoteMetrics
                                font: footnote.font
                            }
                        }
                    }
                }

                CardModifier {
                    Layout.fillWidth: true
                    AmountRow {
                        width: parent.width
                        lineSpacing: 4
                        caption: vm.labels.expected
                        captionFont.pixelSize: Theme.subheadline
                        amount: vm.expectedAmountText
                        amountFont.pixelSize: Theme.title3
                        amountFont.bold: true
                        amountColor: Theme.appGreen
                        Text {
                            Layout.fillWidth: true
                            text: vm.paydayTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        Text {
                            text: vm.paydayDaysText
                            font.pixelSize: Theme.title2
                            font.bold: true
                            color: Theme.label
                        }
                    }
                }

                AbstractButton {
                    id: spendButton
                    objectName: "spendButton"
                    Layout.fillWidth: true
                    padding: Theme.padding
                    onClicked: vm.newSpending()
                    background: Rectangle {
                        color: Theme.appRed
                        radius: 16
                        opacity: spendButton.pressed ? 0.8 : 1
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        SymbolIcon { name: "minus.circle.fill"; color: "white"; size: 22 }
                        Text {
                            text: vm.labels.spendButton
                            font.pixelSize: Theme.headline
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Item { Layout.fillWidth: true }
                        SymbolIcon { name: "chevron.right"; color: "white"; size: 15 }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    visible: vm.todayRecords.count > 0
                    Text {
                        Layout.fillWidth: true
                        text: vm.todayHeading
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    ListStart {
                        objectName: "todayRecords"
                        model: vm.todayRecords
                        title: vm.labels.todayRecordsTitle
                        rowSpacing: 12
                        delegate: CardModifier {
                            id: recordCard
                            required property string key
                            required property string title
                            required property string sourceText
                            required property string categoryText
                            required property string amountText
                            objectName: "todayRecord-" + key
                            width: parent ? parent.width : 0
                            // The title beside the amount, the source and category under
                            // both: beside a title of two lines they keep the card's width.
                            ColumnLayout {
                                width: parent.width
                                spacing: 2
                                AmountRow {
                                    amount: recordCard.amountText
                                    amountColor: Theme.appRed
                                    amountFont.pixelSize: Theme.subheadline
                                    Text {
                                        Layout.fillWidth: true
                                        text: recordCard.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.subheadline
                                        font.weight: Font.Medium
                                        color: Theme.label
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        text: recordCard.sourceText
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: recordCard.categoryText
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                }
                            }
                            RowTapHandler {
                                onActivated: vm.editSpending(recordCard.key)
                                onHeld: (at) => recordMenu.popupAt(recordCard, at)
                            }
                            ContextMenu {
                                id: recordMenu
                                objectName: "recordMenu"
                                ContextMenuItem {
                                    text: vm.labels.edit
                                    symbol: "pencil"
                                    onTriggered: vm.editSpending(recordCard.key)
                                }
                                ContextMenuItem {
                                    text: vm.labels.remove
                                    symbol: "trash"
                                    destructive: true
                                    onTriggered: vm.deleteRecord(recordCard.key)
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    visible: vm.budgets.count > 0
                    Text {
                        text: vm.labels.budgetsHeading
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    ListStart {
                        objectName: "budgets"
                        model: vm.budgets
                        title: vm.labels.budgetsHeading
                        rowSpacing: 12
                        delegate: CardModifier {
                            id: budgetCard
                            required property string title
                            required property string dailyLimitText
                            required property bool dailyLimitIsZero
                            required property real progress
                            required property bool progressIsHigh
                            required property string remainingText
                            required property string daysLeftText
                            width: parent ? parent.width : 0
                            ColumnLayout {
                                width: parent.width
                                spacing: 8
                                // The title beside what the budget allows a day while both
                                // fit, the title wrapped between words; else the figure under it.
                                AmountRow {
                                    amount: budgetCard.dailyLimitText
                                    amountColor: budgetCard.dailyLimitIsZero ? Theme.appRed : Theme.accent
                                    amountFont.pixelSize: Theme.subheadline
                                    amountFont.weight: Font.Medium
                                    Text {
                                        Layout.fillWidth: true
                                        text: budgetCard.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.subheadline
                                        font.weight: Font.DemiBold
                                        color: Theme.label
                                    }
                                }
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: 6
                                    radius: 3
                                    color: Theme.tertiarySystemFill
                                    Rectangle {
                                        width: parent.width * Math.max(0, Math.min(1, budgetCard.progress))
                                        height: parent.height
                                        radius: parent.radius
                                        color: budgetCard.progressIsHigh ? Theme.appRed : Theme.accent
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text {
                                        Layout.fillWidth: true
                                        text: budgetCard.remainingText
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                    Text {
                                        text: budgetCard.daysLeftText
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    visible: vm.upcoming.count > 0
                    Text {
                        text: vm.labels.upcomingHeading
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    Repeater {
                        model: vm.upcoming
                        delegate: CardModifier {
                            id: paymentCard
                            required property string title
                            required property string dueCaption
                            required property string amountText
                            Layout.fillWidth: true
                            AmountRow {
                                width: parent.width
                                amount: paymentCard.amountText
                                amountColor: Theme.appRed
                                amountFont.pixelSize: Theme.subheadline
                                amountFont.weight: Font.DemiBold
                                Text {
                                    Layout.fillWidth: true
                                    text: paymentCard.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.subheadline
                                    font.weight: Font.Medium
                                    color: Theme.label
                                }
                                Text {
                                    text: paymentCard.dueCaption
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                        }
                    }
                }

                CardModifier {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            text: vm.labels.freeHeading
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        AmountText {
                            text: vm.freeBalanceText
                            font.pixelSize: Theme.title
                            font.bold: true
                            color: vm.freeBalanceIsNegative ? Theme.appRed : Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: vm.labels.freeFootnote
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }

                Item { implicitHeight: 0 }
            }
        }
    }

    // By address: the editor compiles when it first opens, never on the way to the first frame.
    SheetHost {
        viewModel: vm.editor
        source: Qt.resolvedUrl("SpendTodayView.qml")
    }
}
