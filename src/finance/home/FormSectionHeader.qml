import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The small grey caption above a group of form rows.
Text {
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.topMargin: 8
    textFormat: Text.PlainText
    font.pixelSize: Theme.footnote
    font.capitalization: Font.AllUppercase
    color: Theme.secondaryLabel
}
