import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit
import Tarvelo.App

// The row of context chips at the top of the shell; keeps the active chip in view.
Rectangle {
    id: root

    readonly property alias model: chips
    readonly property alias list: list

    color: Theme.screenBackground
    implicitHeight: list.contentItem.childrenRect.height > 0 ? list.contentItem.childrenRect.height + 20 : 52

    function scrollToActive(animated) {
        if (chips.activeIndex < 0)
            return
        const from = list.contentX
        list.positionViewAtIndex(chips.activeIndex, ListView.Center)
        // The position above rests on estimated widths for chips not made yet: once the chip
        // is there, centre it by its own place, within the row's ends.
        const chip = list.itemAtIndex(chips.activeIndex)
        if (chip) {
            const least = list.originX - list.leftMargin
            const most = list.originX + list.contentWidth + list.rightMargin - list.width
            list.contentX = Math.max(least, Math.min(most, chip.x + chip.width / 2 - list.width / 2))
        }
        if (!animated)
            return
        const to = list.contentX
        list.contentX = from
        scroll.from = from
        scroll.to = to
        scroll.restart()
    }

    ContextSwitcherModel {
        id: chips
        onActiveIndexChanged: root.scrollToActive(true)
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: Theme.padding
        rightMargin: Theme.padding
        boundsBehavior: Flickable.StopAtBounds
        model: chips

        delegate: AbstractButton {
            id: chip
            required property string contextId
            required property string title
            required property string symbol
            required property bool isActive
            required property color activeColor

            objectName: "chip-" + contextId
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            leftPadding: 14
            rightPadding: 14
            topPadding: 8
            bottomPadding: 8
            onClicked: chips.select(contextId)

            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.symbol
                    size: Theme.caption
                    color: chip.isActive ? Theme.inkOn(chip.activeColor) : Theme.label
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline
                    font.weight: chip.isActive ? Font.DemiBold : Font.Normal
                    color: chip.isActive ? Theme.inkOn(chip.activeColor) : Theme.label
                }
            }
            background: Rectangle {
                radius: height / 2
                color: chip.isActive ? chip.activeColor : Theme.cardBackground
            }
        }
    }

    NumberAnimation {
        id: scroll
        target: list
        property: "contentX"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    // At first display the bar is laid out first, then brought to the active chip.
    Component.onCompleted: Qt.callLater(root.scrollToActive, false)
}
