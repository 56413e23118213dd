import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Account

// The sign-in sheet: the saved accounts or the maker's sign-in page, "Назад" through the
// page's history, the picker and out, "Готово" to close. A page that cannot be reached shows
// "Нет соединения" with "Повторить" over it; a web engine that cannot start, an alert. Opened
// with open(); every opening starts afresh.
//   VeltAuthWebView { id: auth; flow: VeltAuthFlow.SwitchAccount; onCompleted: ... }  ...  auth.open()
Sheet {
    id: root

    /// Why the sheet is opened: VeltAuthFlow.Login or VeltAuthFlow.SwitchAccount.
    property int flow: VeltAuthFlow.Login
    /// The sheet's view-model.
    readonly property VeltAuthSheetModel model: VeltAuthSheetModel {
        flow: root.flow
    }
    /// The file of the web page, loaded only while the page is shown.
    property url webStepSource: Qt.resolvedUrl("VeltAuthWebStep.qml")

    /// A sign-in or a switch succeeded; the sheet has closed itself.
    signal completed()

    title: root.model.title
    cancelText: root.model.labels.back
    cancelCloses: false
    cancelEnabled: !root.model.busy
    confirmText: root.model.labels.done
    confirmEnabled: !root.model.busy

    onAboutToShow: root.model.appeared()
    onCancelClicked: root.model.goBackOrClose()
    onConfirmed: root.dismiss()

    Connections {
        target: root.model
        function onCloseRequested() { root.dismiss() }
        function onCompleted() { root.completed() }
        function onChanged() { root.followWebStep() }
    }

    // The identity of the page on screen: a new one means a fresh page (a new attempt).
    property string _webStepKey
    function followWebStep() {
        if (root.model.webStepKey === root._webStepKey)
            return
        root._webStepKey = root.model.webStepKey
        webStep.source = ""
        if (root._webStepKey.length > 0)
            webStep.setSource(root.webStepSource, {
                url: root.model.signInPageURL,
                webNavigation: root.model.webNavigation,
                clearCookiesBeforeLoad: false
            })
    }

    Item {
        anchors.fill: parent

        Flickable {
            id: pickerStep
            objectName: "pickerStep"
            anchors.fill: parent
            visible: root.model.step === VeltAuthSheetModel.Picker
            contentHeight: picker.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            VeltAccountPickerView {
                id: picker
                x: 16
                y: 16
                width: pickerStep.width - 32
                model: root.model.picker
            }
        }
        Loader {
            id: webStep
            objectName: "webStep"
            anchors.fill: parent
            visible: root.model.step === VeltAuthSheetModel.WebLogin
        }
        Connections {
            target: webStep.item
            ignoreUnknownSignals: true
            function onAuthenticated(userId, authToken) { root.model.handleAuthenticated(userId, authToken) }
        }
        Connections {
            target: webStep
            function onStatusChanged() {
                if (webStep.status === Loader.Error)
                    root.model.webStepFailed()
            }
        }

        // Our own page instead of the engine's error page, in the scheme's colours.
        Rectangle {
            objectName: "connectionErrorPage"
            anchors.fill: parent
            visible: root.model.showsConnectionError
            color: Theme.screenBackground
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 20
                EmptyState {
                    Layout.fillWidth: true
                    symbol: "wifi.slash"
                    title: root.model.labels.connectionTitle
                    description: root.model.labels.connectionMessage
                }
                ActionButton {
                    objectName: "retryWebPage"
                    Layout.alignment: Qt.AlignHCenter
                    kind: ActionButton.Bordered
                    text: root.model.labels.retry
                    onClicked: root.model.retryWebPage()
                }
            }
        }

        // While the cookies go or a sign-in runs: the content dimmed, a spinner and what happens.
        Rectangle {
            objectName: "busyLayer"
            anchors.fill: parent
            visible: root.model.busy
            color: Qt.rgba(0, 0, 0, 0.25)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                preventStealing: true
            }
            Rectangle {
                anchors.centerIn: parent
                width: progress.implicitWidth + 40
                height: progress.implicitHeight + 40
                radius: 16
                color: Qt.rgba(Theme.cardBackground.r, Theme.cardBackground.g, Theme.cardBackground.b, 0.85)
                ColumnLayout {
                    id: progress
                    anchors.centerIn: parent
                    spacing: 10
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        running: root.model.busy
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        textFormat: Text.PlainText
                        text: root.model.progressText
                        font.pixelSize: Theme.subheadline
                        color: Theme.label
                    }
                }
            }
        }
    }

    AlertDialog {
        objectName: "signInError"
        title: root.model.labels.alertTitle
        message: root.model.errorMessage
        shown: root.model.showsError
        onClosed: root.model.dismissError()
    }
    AlertDialog {
        objectName: "webUnavailable"
        title: root.model.labels.webUnavailableTitle
        message: root.model.labels.webUnavailableMessage
        shown: root.model.showsWebUnavailable
        onClosed: root.model.dismissWebUnavailable()
    }
}
