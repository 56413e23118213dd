import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The shopping section of the plan tab: "Купить" with its estimate and "Куплено" with today's
// purchases; the circle ticks an item, a tap opens its editor, a swipe deletes it; the tab's
// "+" opens the editor for a new one. Every text, condition and action comes from
// ShoppingViewModel; coming on screen puts earlier days' purchases back on the list.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for the host and for tests.
    readonly property ShoppingViewModel viewModel: vm

    /// The plan tab's "+": opens the editor for a new item.
    function addNew() {
        vm.newItem()
    }

    ShoppingViewModel {
        id: vm
        modelContext: root.modelContext
    }

    Component.onCompleted: vm.appeared()

    /// One item: the tick, its texts and its total.
    component ItemRow: SwipeDeleteRow {
        id: row
        required property string key
        required property string name
        required property bool isPurchased
        required property string quantityText
        required property string categoryText
        required property string dateText
        required property string unitPriceText
        required property string totalText
        property ShoppingViewModel viewModel

        objectName: "item-" + name
        width: parent ? parent.width : 0
        deleteText: viewModel ? viewModel.labels.remove : ""
        onClicked: viewModel.editItem(row.key)
        onDeleteRequested: viewModel.deleteItem(row.key)

        // The card look as the row's own background, so taps and swipes reach the row.
        padding: 12
        background: Rectangle {
            color: Theme.cardBackground
            radius: 12
        }

        RowLayout {
            width: parent.width
            spacing: 12

            AbstractButton {
                objectName: "tick-" + row.name
                implicitWidth: 32
                implicitHeight: 32
                onClicked: row.viewModel.requestToggle(row.key)
                background: Item {}
                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: 26
                        height: 26
                        radius: 13
                        color: "transparent"
                        border.width: 2.5
                        border.color: row.isPurchased ? Theme.appGreen : Theme.accent
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: row.isPurchased
                        name: "checkmark"
                        size: Theme.caption
                        color: Theme.appGreen
                    }
                }
            }

            // The name beside the total while both fit, else the total under it; the captions
            // under both keep the row's whole width.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                AmountRow {
                    amount: row.totalText
                    amountColor: Theme.secondaryLabel
                    amountFont.pixelSize: Theme.subheadline
                    // The name and the quantity after it, measured on one line; a long name
                    // wraps between words, the quantity beside its last line while it fits there.
                    Item {
                        Layout.fillWidth: true
                        implicitWidth: Math.ceil(nameOneLine.advanceWidth) + (quantity.visible ? nameLine.spacing + quantity.implicitWidth : 0)
                        implicitHeight: nameLine.height
                        TextMetrics {
                            id: nameOneLine
                            font: nameText.font
                            text: nameText.text
                        }
                        Flow {
                            id: nameLine
                            width: parent.width
                            spacing: 6
                            Text {
                                id: nameText
                                width: Math.min(Math.ceil(nameOneLine.advanceWidth) + 1, nameLine.width)
                                text: row.name
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: Theme.body
                                font.strikeout: row.isPurchased
                                color: Theme.label
                            }
                            Text {
                                id: quantity
                                // As high as one line of the name, and centred on it.
                                height: nameText.height / Math.max(1, nameText.lineCount)
                                verticalAlignment: Text.AlignVCenter
                                visible: row.quantityText.length > 0
                                text: row.quantityText
                                font.pixelSize: Theme.caption
                                font.weight: Font.DemiBold
                                color: Theme.accent
                            }
                        }
                    }
                }
                Row {
                    id: captionLine
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    spacing: 4
                    Text {
                        width: Math.min(implicitWidth, captionLine.width - (date.visible ? dot.implicitWidth + date.implicitWidth + 2 * captionLine.spacing : 0))
                        text: row.categoryText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                    Text {
                        id: dot
                        visible: date.visible
                        text: "·"
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                    Text {
                        id: date
                        visible: row.dateText.length > 0
                        text: row.dateText
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
                Text {
                    visible: row.unitPriceText.length > 0
                    text: row.unitPriceText
                    font.pixelSize: Theme.caption2
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    EmptyState {
        objectName: "shoppingEmpty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 32
        visible: vm.isEmpty
        symbol: "cart"
        title: vm.labels.emptyTitle
        description: vm.labels.emptyDescription
    }

    // The items to buy are made as they scroll in; today's purchases follow them, their start
    // and a way to the rest.
    RowList {
        id: scroll
        objectName: "shoppingList"
        anchors.fill: parent
        visible: !vm.isEmpty
        leftMargin: 16
        rightMargin: 16
        topMargin: 4
        bottomMargin: 20
        spacing: 8
        model: vm.showsToBuy ? vm.toBuy : null
        delegate: ItemRow { viewModel: vm }
        header: Item {
            width: scroll.width - 32
            // The list's spacing below the header, as between the items.
            height: vm.showsToBuy ? toBuyHeader.implicitHeight + scroll.spacing : 0
            RowLayout {
                id: toBuyHeader
                objectName: "toBuyHeader"
                width: parent.width
                visible: vm.showsToBuy
                FormSectionHeader {
                    Layout.fillWidth: true
                    text: vm.labels.toBuy
                }
                Text {
                    Layout.topMargin: 8
                    Layout.rightMargin: 16
                    text: vm.estimateText
                    font.pixelSize: Theme.footnote
                    color: Theme.secondaryLabel
                }
            }
        }
        footer: ColumnLayout {
            width: scroll.width - 32
            spacing: 8
            FormSectionHeader {
                objectName: "boughtHeader"
                Layout.fillWidth: true
                Layout.topMargin: vm.showsToBuy ? 28 : 8
                visible: vm.showsBought
                text: vm.labels.bought
            }
            ListStart {
                objectName: "bought"
                model: vm.showsBought ? vm.bought : null
                title: vm.labels.bought
                rowSpacing: 8
                delegate: ItemRow { viewModel: vm }
            }
        }
    }

    ConfirmDialog {
        id: confirmation
        objectName: "purchaseConfirmation"
        title: vm.labels.confirmTitle
        message: vm.confirmationMessage
        destructiveText: vm.labels.confirmBought
        destructive: false
        onConfirmed: vm.confirmPurchase()
        // Closed any other way: the pending item is let go after a confirm has had its turn.
        onClosed: Qt.callLater(vm.cancelConfirmation)
    }

    Connections {
        target: vm
        function onConfirmationChanged() {
            if (vm.confirmationOpen)
                confirmation.open()
            else
                confirmation.close()
        }
    }

    SheetHost {
        viewModel: vm.editor
        sheet: Component { AddShoppingItemView {} }
    }
}
