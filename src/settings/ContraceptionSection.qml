import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Контрацепция" of the cycle calendar: the method, and while one is chosen its reminder time,
// the patch's change day and the method's advice.
FormSection {
    id: section

    required property CycleSectionsModel model

    footer: model.labels.contraceptionFooter

    MenuPicker {
        objectName: "contraceptionMethod"
        Layout.fillWidth: true
        label: section.model.labels.method
        model: section.model.methodOptions
        currentIndex: section.model.methodIndex
        onActivated: (index) => section.model.chooseMethod(index)
    }
    TimeField {
        objectName: "contraceptionTime"
        visible: section.model.showsReminder
        label: section.model.labels.reminderTime
        hour: section.model.reminderHour
        minute: section.model.reminderMinute
        onPicked: (hour, minute) => section.model.setReminderTime(hour, minute)
    }
    // The picker's own label: the whole row opens it and the chosen day keeps its width.
    MenuPicker {
        objectName: "patchDay"
        Layout.fillWidth: true
        visible: section.model.showsPatchDay
        label: section.model.labels.patchDay
        model: section.model.weekdayOptions
        currentIndex: section.model.patchDayIndex
        onActivated: (index) => section.model.choosePatchDay(index)
    }
    Text {
        objectName: "contraceptionAdvice"
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 8
        visible: section.model.showsReminder
        text: section.model.advice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.caption
        color: Theme.secondaryLabel
    }
}
