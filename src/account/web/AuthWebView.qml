import QtQuick
import QtWebEngine
import Tarvelo.Account
import Tarvelo.Account.Web

// The maker's sign-in page in the sign-in's own web profile. Loads `url` once, keeps the
// browsing inside the maker's domain and reports the session of a finished sign-in once.
Item {
    id: root

    property url url
    property AuthWebNavigation webNavigation
    property bool clearCookiesBeforeLoad: false

    signal authenticated(string userId, string authToken)

    anchors.fill: parent

    AuthWebCoordinator {
        id: coordinator
        webView: view
        webNavigation: root.webNavigation
        onAuthenticated: (userId, authToken) => root.authenticated(userId, authToken)
    }

    WebEngineView {
        id: view
        objectName: "authWebEngineView"
        anchors.fill: parent
        profile: coordinator.profile
        settings.javascriptCanOpenWindows: false
        settings.pluginsEnabled: false

        onNavigationRequested: request => coordinator.decideNavigation(request)
        onLoadingChanged: loadingInfo => coordinator.handleLoading(loadingInfo)
        onUrlChanged: coordinator.handleCommit()
        onCanGoBackChanged: coordinator.handleCommit()
        // Nothing opens outside this view: a new window nobody opens is refused.
        onNewWindowRequested: request => {}
        onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
        onCertificateError: error => error.rejectCertificate()
        // No desktop menu (save page, open in a new window) over the sign-in page.
        onContextMenuRequested: request => request.accepted = true
    }

    // Pages are stepped back only through the sheet's button, never by the mouse's side buttons.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton | Qt.ForwardButton
    }

    Component.onCompleted: coordinator.start(root.url, root.clearCookiesBeforeLoad)
}
