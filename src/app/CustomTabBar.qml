import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.App

// The bottom bar: one button per visible tab of the active context, the selected one in the
// accent colour.
Rectangle {
    id: root

    /// Raw value of the shell's selected tab.
    property string selection
    readonly property alias model: tabs
    /// A button was pressed.
    signal tabSelected(string tab)

    color: Qt.rgba(Theme.cardBackground.r, Theme.cardBackground.g, Theme.cardBackground.b, 0.94)
    implicitHeight: row.implicitHeight + 6

    TabBarModel {
        id: tabs
        selection: root.selection
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.separator
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        anchors.topMargin: 6
        spacing: 0

        Repeater {
            model: tabs
            delegate: AbstractButton {
                id: button
                required property string tabId
                required property string title
                required property string symbol
                required property bool isSelected

                objectName: "tab-" + tabId
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                topPadding: 8
                bottomPadding: 8
                onClicked: root.tabSelected(tabId)

                contentItem: Column {
                    spacing: 3
                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: button.symbol
                        size: tabs.symbolSize
                        color: button.isSelected ? Theme.accent : Theme.secondaryLabel
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: button.title
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.max(1, Math.floor(tabs.labelSize * 0.6))
                        font.pixelSize: tabs.labelSize
                        font.weight: Font.Medium
                        color: button.isSelected ? Theme.accent : Theme.secondaryLabel
                    }
                }
                background: null
            }
        }
    }
}
