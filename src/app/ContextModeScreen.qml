import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.App

// The frame of a life context: the title row with its plus button above the context's view.
// The view gets `tab`, `modelContext` and `frame` (the ContextFrame whose requests it
// answers).
Rectangle {
    id: root

    property QtObject modelContext
    property alias context: frame.context
    property alias tab: frame.tab
    readonly property alias frame: frame
    readonly property alias view: view.item
    readonly property alias titleRow: titleRow

    color: Theme.screenBackground

    ContextModeModel {
        id: frame
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            id: titleRow
            Layout.fillWidth: true
            title: frame.title
            showsPlus: frame.showsAddButton
            plusAction: frame.showsAddButton ? frame.requestAdd : null
        }
        Loader {
            id: view
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    Component.onCompleted: view.setSource(frame.contextView,
                                          { modelContext: root.modelContext, tab: frame.tab, frame: frame })
}
