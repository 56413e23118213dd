import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// The large screen title with an optional plus button in the accent colour.
//   TarveloTitleRow { title: "План"; showsPlus: true; plusAction: () => model.add() }
Rectangle {
    id: root

    property string title
    /// The plus button shows only when wanted and given an action.
    property bool showsPlus: false
    property var plusAction: null
    readonly property bool plusVisible: showsPlus && typeof plusAction === "function"

    color: Theme.screenBackground
    implicitHeight: row.implicitHeight + 14

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.padding
        anchors.rightMargin: Theme.padding
        anchors.topMargin: 4
        spacing: 10

        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.largeTitle
            font.bold: true
            color: Theme.label
        }
        AbstractButton {
            objectName: "plusButton"
            visible: root.plusVisible
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: Theme.title2 + 8
            implicitHeight: Theme.title2 + 8
            onClicked: root.plusAction()
            contentItem: SymbolIcon {
                name: "plus.circle.fill"
                size: Theme.title2
                color: Theme.accent
            }
            background: null
        }
    }
}
