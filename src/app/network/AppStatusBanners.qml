import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.App

// The shell's status strips: "Нет интернета" while offline (or while the account status says
// the server is unreachable); then the update announcement, which opens the install page.
//   AppStatusBanners { showUpdate: !onSettingsTab; syncStatus: account.syncStatus
//                      hasUpdate: updates.hasUpdate; updateVersion: ...; updateBuild: ...
//                      updateInstallUrl: ... }
ColumnLayout {
    id: root

    property alias showUpdate: banners.showUpdate
    property alias syncStatus: banners.syncStatus
    property alias hasUpdate: banners.hasUpdate
    property alias updateVersion: banners.updateVersion
    property alias updateBuild: banners.updateBuild
    property alias updateInstallUrl: banners.updateInstallUrl
    /// The strips' state, the unsaved-changes strip's too (the shell lays that one over the screen).
    readonly property alias model: banners

    spacing: 0

    StatusBannersModel {
        id: banners
    }

    StatusBanner {
        Layout.fillWidth: true
        visible: banners.isOffline
        message: banners.offlineText
        symbol: banners.offlineSymbol
        tint: banners.offlineColor
    }
    StatusBanner {
        Layout.fillWidth: true
        visible: banners.showsUpdateStrip
        message: banners.updateText
        symbol: banners.updateSymbol
        tint: Theme.accent
        actionable: true
        onClicked: banners.openUpdate()
    }
}
