import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The finance overview tab: the period picker, the week pulse, received / spent / on hand,
// the forecast, the expense breakdown, the period's budgets and spending by category.
// Read-only; every text and figure comes from OverviewViewModel.
Rectangle {
    id: root

    /// The main store context, handed in by the tab router.
    property QtObject modelContext
    /// The screen's view-model, for the shell and for tests.
    readonly property OverviewViewModel viewModel: vm

    /// The face of the large figures.
    readonly property font figureFont: Qt.font({ family: Theme.roundedFamily, pixelSize: Theme.title3, bold: true })

    color: Theme.screenBackground

    OverviewViewModel {
        id: vm
        modelContext: root.modelContext
    }

    component Caption: Text {
        font.pixelSize: Theme.caption
        color: Theme.secondaryLabel
    }
    component Heading: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: Theme.headline
        font.weight: Font.DemiBold
        color: Theme.label
    }
    component Figure: AmountText {
        font: root.figureFont
    }
    component StatTile: CardModifier {
        id: tile
        property string title
        property string amountText
        property color amountColor
        property string subtitle
        ColumnLayout {
            width: parent.width
            spacing: 6
            Caption { text: tile.title }
            Figure {
                text: tile.amountText
                color: tile.amountColor
            }
            Text {
                Layout.fillWidth: true
                text: tile.subtitle
                wrapMode: Text.Wrap
                // Three lines: a narrow window leaves a tile about a hundred points.
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Theme.caption2
                color: Theme.secondaryLabel
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: vm.labels.title
        }

        ScrollView {
            id: scroll
            objectName: "overviewScroll"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: scroll.availableWidth - 32
                x: 16
                spacing: 16

                Item { implicitHeight: 0 }

                AccentPeriodPicker {
                    objectName: "periodPicker"
                    Layout.fillWidth: true
                    period: vm.period
                    onSelected: (period) => vm.period = period
                }

                CardModifier {
                    objectName: "pulseCard"
                    Layout.fillWidth: true
                    visible: vm.showsPulse
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Heading { Layout.fillWidth: true; text: vm.labels.pulseTitle }
                            SymbolIcon { name: "waveform.path.ecg"; color: Theme.accent; size: 20 }
                        }
                        AmountRow {
                            caption: vm.labels.pulsePlan
                            amount: vm.pulsePlanText
                            amountColor: Theme.accent
                            amountFont: root.figureFont
                            Caption { text: vm.labels.spent }
                            Figure { text: vm.pulseSpentText; color: Theme.appRed }
                        }
                        TintedProgressBar {
                            Layout.fillWidth: true
                            visible: vm.pulseShowsBar
                            value: vm.pulseFraction
                            tint: vm.pulseIsOver ? Theme.appRed : Theme.accent
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                visible: vm.householdLine.length > 0
                                text: vm.householdLine
                                font.pixelSize: Theme.caption2
                                color: Theme.label
                            }
                            Text {
                                visible: vm.installmentLine.length > 0
                                text: vm.installmentLine
                                font.pixelSize: Theme.caption2
                                color: Theme.secondaryLabel
                            }
                            Text {
                                Layout.fillWidth: true
                                text: vm.pulseNote
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.caption2
                                color: Theme.secondaryLabel
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        StatTile {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.fillHeight: true
                            title: vm.labels.received
                            amountText: vm.receivedText
                            amountColor: Theme.appGreen
                            subtitle: vm.receivedSubtitle
                        }
                        StatTile {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.fillHeight: true
                            title: vm.labels.spent
                            amountText: vm.spentSoFarText
                            amountColor: Theme.appRed
                            subtitle: vm.labels.spentSubtitle
                        }
                    }
                    CardModifier {
                        Layout.fillWidth: true
                        AmountRow {
                            width: parent.width
                            amount: vm.onHandText
                            amountColor: vm.onHandIsNegative ? Theme.appRed : Theme.appGreen
                            amountFont: Qt.font({ family: Theme.roundedFamily, pixelSize: Theme.title2, bold: true })
                            Heading { wrapMode: Text.NoWrap; text: vm.labels.onHand }
                            Caption { text: vm.onHandCaption }
                        }
                    }
                }

                CardModifier {
                    objectName: "forecastCard"
                    Layout.fillWidth: true
                    visible: vm.showsForecast
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        Heading { text: vm.forecastTitle }
                        AmountRow {
                            caption: vm.labels.expenses
                            amount: vm.forecastExpenseText
                            amountColor: Theme.appRed
                            amountFont: forecastIncome.font
                            Caption { text: vm.labels.incomes }
                            AmountText {
                                id: forecastIncome
                                text: vm.forecastIncomeText
                                font.pixelSize: Theme.subheadline
                                font.weight: Font.Medium
                                color: Theme.appGreen
                            }
                        }
                        Caption {
                            visible: vm.upcomingLine.length > 0
                            text: vm.upcomingLine
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.separator
                        }
                        AmountRow {
                            amount: vm.forecastLeftText
                            amountColor: vm.forecastLeftIsNegative ? Theme.appRed : Theme.appGreen
                            amountFont: root.figureFont
                            Text {
                                text: vm.labels.left
                                font.pixelSize: Theme.subheadline
                                font.weight: Font.Medium
                                color: Theme.label
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Heading { text: vm.labels.breakdownTitle }
                    Repeater {
                        model: vm.breakdown
                        delegate: CardModifier {
                            id: line
                            required property string title
                            required property string subtitle
                            required property string amountText
                            required property bool isPositive
                            Layout.fillWidth: true
                            AmountRow {
                                width: parent.width
                                amount: line.amountText
                                amountColor: line.isPositive ? Theme.appRed : Theme.secondaryLabel
                                amountFont.pixelSize: Theme.subheadline
                                Text {
                                    Layout.fillWidth: true
                                    text: line.title
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.subheadline
                                    font.weight: Font.Medium
                                    color: Theme.label
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: line.subtitle
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.caption2
                                    color: Theme.secondaryLabel
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Heading { text: vm.labels.budgetsTitle }
                    CardModifier {
                        Layout.fillWidth: true
                        AmountRow {
                            width: parent.width
                            caption: vm.labels.spent
                            amount: vm.budgetSpentText
                            amountColor: Theme.appRed
                            amountFont: budgetAllocated.font
                            Caption { text: vm.labels.allocated }
                            AmountText {
                                id: budgetAllocated
                                text: vm.budgetAllocatedText
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                        }
                    }
                    TintedProgressBar {
                        Layout.fillWidth: true
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        visible: vm.budgetShowsBar
                        value: vm.budgetFraction
                    }
                }

                ColumnLayout {
                    objectName: "categoriesBlock"
                    Layout.fillWidth: true
                    spacing: 12
                    visible: vm.showsCategories
                    Heading { text: vm.labels.categoriesTitle }
                    ListStart {
                        objectName: "categories"
                        model: vm.categories
                        title: vm.labels.categoriesTitle
                        rowSpacing: 12
                        delegate: CardModifier {
                            id: categoryCard
                            required property string category
                            required property string amountText
                            required property bool showsBar
                            required property real fraction
                            width: parent ? parent.width : 0
                            ColumnLayout {
                                width: parent.width
                                spacing: 6
                                AmountRow {
                                    amount: categoryCard.amountText
                                    amountColor: Theme.appRed
                                    amountFont.pixelSize: Theme.subheadline
                                    Text {
                                        Layout.fillWidth: true
                                        text: categoryCard.category
                                        textFormat: Text.PlainText
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.subheadline
                                        color: Theme.label
                                    }
                                }
                                TintedProgressBar {
                                    Layout.fillWidth: true
                                    visible: categoryCard.showsBar
                                    value: categoryCard.fraction
                                    tint: Theme.appRed
                                }
                            }
                        }
                    }
                }

                Item { implicitHeight: 8 }
            }
        }
    }
}
