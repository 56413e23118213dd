import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// Says that the record a sheet was saving onto is gone (deleted on another device meanwhile),
// with the editor's offer to keep what the sheet holds as a new record. Shown while `text` is set.
//   RecordGoneNotice { text: vm.goneText; keepText: vm.keepAsNewText; onKeep: vm.saveAsNew() }
ColumnLayout {
    id: root

    /// What happened; empty: nothing is shown.
    property string text
    /// The button that keeps the sheet's version as a new record; none when empty.
    property string keepText

    signal keep()

    visible: text.length > 0
    spacing: 6

    Text {
        objectName: "recordGoneText"
        Layout.fillWidth: true
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.subheadline
        color: Theme.appRed
    }
    ActionButton {
        objectName: "keepAsNewButton"
        Layout.fillWidth: true
        visible: root.keepText.length > 0
        kind: ActionButton.Bordered
        text: root.keepText
        onClicked: root.keep()
    }
}
