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

    // A save still waiting for room would be lost without a word: the user is asked first.
    QuitGuard {
        id: quitGuard
        modelContext: window.modelContext
    }
    onClosing: (close) => {
        if (quitGuard.mayClose())
            return
        close.accepted = false
        quitAsk.active = true
        quitAsk.item.open()
    }
    // Made the first time it is asked: the first frame never waits for it.
    Loader {
        id: quitAsk
        active: false
        sourceComponent: ConfirmDialog {
            objectName: "quitWithoutSaving"
            title: quitGuard.title
            message: quitGuard.message
            destructiveText: quitGuard.quitText
            cancelText: quitGuard.stayText
            onConfirmed: {
                quitGuard.quitAnyway()
                window.close()
            }
        }
    }
}
