import QtQuick
import Tarvelo.Kit
import Tarvelo.Account
import Tarvelo.App

// The welcome screen until the user has passed it, then the tab shell; applies the chosen
// colour scheme, and runs the launch task when it comes on screen.
Item {
    id: root

    property QtObject modelContext
    /// The welcome screen or the shell, whichever is shown.
    readonly property alias content: loader.item
    readonly property alias model: vm

    RootViewModel {
        id: vm
        modelContext: root.modelContext
    }
    Binding {
        target: Theme
        property: "dark"
        value: vm.darkAppearance
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: vm.showsShell ? shellComponent : welcomeComponent
    }
    Component {
        id: shellComponent
        ContentView {
            modelContext: root.modelContext
        }
    }
    Component {
        id: welcomeComponent
        WelcomeView {}
    }

    Component.onCompleted: vm.appeared()
}
