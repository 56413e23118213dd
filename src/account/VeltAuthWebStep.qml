import QtQuick
import Tarvelo.Account.Web

// The web page of the sign-in sheet, in a file of its own: the sheet loads it only while the
// page is shown, so the web engine never starts for the picker or at launch. The sheet sets
// `url`, `webNavigation` and `clearCookiesBeforeLoad` and listens to `authenticated`.
AuthWebView {
}
