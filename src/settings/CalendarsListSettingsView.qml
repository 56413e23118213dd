import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Календари": every context, each leading to its calendar settings.
SettingsPage {
    id: page

    title: vm.title

    CalendarsListViewModel {
        id: vm
    }

    FormSection {
        Layout.fillWidth: true
        footer: vm.footer
        Repeater {
            model: vm.rows
            delegate: SettingsLinkRow {
                required property var model
                objectName: "calendar-" + model.key
                title: model.title
                symbol: model.symbol
                symbolColor: model.color
                onClicked: page.open("ContextCalendarSettingsView.qml", { context: model.key })
            }
        }
    }
}
