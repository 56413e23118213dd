import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Цикл" of the cycle calendar: the average lengths and the forecast anchor.
FormSection {
    id: section

    required property CycleSectionsModel model

    footer: model.labels.cycleFooter

    FormListMenu {
        objectName: "cycleLengthMenu"
        Layout.fillWidth: true
        Layout.minimumHeight: 44
        title: section.model.labels.cycleLength
        from: 21
        to: 45
        unit: section.model.labels.daysUnit
        value: section.model.cycleLength
        onActivated: (value) => section.model.setCycleLength(value)
    }
    FormListMenu {
        objectName: "periodLengthMenu"
        Layout.fillWidth: true
        Layout.minimumHeight: 44
        title: section.model.labels.periodLength
        from: 2
        to: 10
        unit: section.model.labels.daysUnit
        value: section.model.periodLength
        onActivated: (value) => section.model.setPeriodLength(value)
    }
    // A title too long to stand beside the day goes above it, whole.
    DateField {
        objectName: "cycleAnchor"
        Layout.fillWidth: true
        Layout.minimumHeight: 44
        title: section.model.labels.anchor
        isoDate: section.model.anchorIso
        onPicked: (iso) => section.model.setAnchor(iso)
    }
}
