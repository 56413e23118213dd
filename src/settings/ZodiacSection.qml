import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Знак зодиака" of the lunar calendar: the user's sign.
FormSection {
    id: section

    required property DatesSectionsModel model

    MenuPicker {
        objectName: "zodiacPicker"
        Layout.fillWidth: true
        label: section.model.labels.mySign
        model: section.model.signOptions
        currentIndex: section.model.signIndex
        onActivated: (index) => section.model.chooseSign(index)
    }
}
