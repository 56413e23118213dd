import QtQuick
import QtQuick.Window
import Tarvelo.Kit
import Tarvelo.App

// The application's only window.
Window {
    id: window

    /// The store's main context, handed down to every screen.
    required property QtObject modelContext

    width: 390
    height: 844
    // The narrowest phone the screens are laid out for.
    minimumWidth: 320
    // Shown by the application once its first screen is complete.
    visible: false
    title: Qt.application.displayName
    color: Theme.screenBackground

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        modelContext: window.modelContext
    }
}
