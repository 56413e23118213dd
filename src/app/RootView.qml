import QtQuick
import Tarvelo.Kit
import Tarvelo.App

// The welcome screen until the user has passed it, then the tab shell; applies the chosen
// colour scheme, and runs the launch task once its first frame is on screen.
Item {
    id: root

    property QtObject modelContext
    /// The welcome screen or the shell, whichever is shown.
    readonly property Item content: vm.showsShell ? shellLoader.item : welcomeLoader.item
    readonly property alias model: vm

    RootViewModel {
        id: vm
        modelContext: root.modelContext
        window: root.Window.window
    }
    Binding {
        target: Theme
        property: "dark"
        value: vm.darkAppearance
    }

    Loader {
        id: shellLoader
        anchors.fill: parent
        active: vm.showsShell
        sourceComponent: ContentView {
            modelContext: root.modelContext
        }
    }
    // By address, so the welcome screen and the sign-in behind it are compiled only when shown,
    // never on the way to the shell.
    Loader {
        id: welcomeLoader
        anchors.fill: parent
        active: !vm.showsShell
        source: vm.welcomeUrl
    }
    // The shell shows in-app notifications below its title; the welcome screen, where a
    // settings file that could not be read brings the user back, at its top.
    InAppNotificationBanner {
        objectName: "welcomeNotificationBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        visible: !vm.showsShell
        enabled: false
    }

    Component.onCompleted: vm.appeared()
}
