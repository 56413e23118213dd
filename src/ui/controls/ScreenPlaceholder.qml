import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A routed screen that is not built yet: its title and a notice.
Rectangle {
    id: root

    property QtObject modelContext
    property string title

    color: Theme.screenBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: root.title
        }
        ContextComingSoon {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.padding
            Layout.rightMargin: Theme.padding
            text: UiTexts.placeholderNotice
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
