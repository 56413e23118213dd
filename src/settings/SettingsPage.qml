import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A screen pushed inside the settings tab: the navigation bar (back chevron, title, an
// optional button on the right) over a scrolling column of sections.
//   SettingsPage { title: vm.title; FormSection { ... } }
Rectangle {
    id: page

    property string title
    /// The store's main context, handed on to the screens this one opens.
    property QtObject modelContext
    /// Colour of the bar's controls and the page's links.
    property color tint: Theme.accent
    /// Text of the bar's right button; none when empty.
    property string trailingText
    /// The sections, top to bottom.
    default property alias content: column.data
    /// What shows above the page (its sheets), outside the scrolling column.
    property alias overlays: overlayLayer.data
    signal trailingClicked()

    /// Opens another settings screen of this module above this one.
    function open(file, properties) {
        const props = properties || {}
        props.modelContext = page.modelContext
        page.StackView.view.push(Qt.resolvedUrl(file), props)
    }

    color: Theme.screenBackground

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 44

        AbstractButton {
            id: back
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            visible: page.StackView.index > 0
            onClicked: page.StackView.view.pop()
            contentItem: SymbolIcon {
                name: "chevron.left"
                size: Theme.title3
                color: page.tint
            }
            background: null
        }
        // The title centred while it fits between equal sides; else it takes all the room
        // between the back button and the right button, goes on to a second line between
        // words, and is cut only beyond that.
        Text {
            readonly property real leftEdge: back.visible ? back.x + back.width + 4 : Theme.padding
            readonly property real rightEdge: trailing.visible ? trailing.x - 8 : bar.width - Theme.padding
            readonly property real side: Math.max(leftEdge, bar.width - rightEdge)
            readonly property bool centred: implicitWidth <= bar.width - 2 * side
            anchors.verticalCenter: parent.verticalCenter
            x: centred ? (bar.width - width) / 2 : leftEdge
            width: centred ? implicitWidth : Math.min(implicitWidth, rightEdge - leftEdge)
            text: page.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.headline
            font.bold: true
            color: Theme.label
        }
        ActionButton {
            id: trailing
            objectName: "trailingButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.padding - 4
            anchors.verticalCenter: parent.verticalCenter
            visible: page.trailingText.length > 0
            text: page.trailingText
            onClicked: page.trailingClicked()
        }
    }

    Flickable {
        id: flick
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Theme.padding
            y: 8
            width: flick.width - 2 * Theme.padding
            spacing: 20
        }
    }
    Item {
        id: overlayLayer
        anchors.fill: parent
    }
}
