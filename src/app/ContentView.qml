import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Account
import Tarvelo.Notifications
import Tarvelo.App

// The frame of every context and tab: switcher bar, status strips, the routed screen with the
// context swipe, the unsaved-changes strip and the transient banners over it, and the tab bar.
Rectangle {
    id: root

    property QtObject modelContext
    readonly property alias model: vm
    readonly property alias router: router

    color: Theme.screenBackground

    /// Whether the point (in `item`) is on a row that takes horizontal drags itself (a swipe
    /// to delete): a drag that starts there never switches the context.
    function holdsHorizontalDrags(item, point) {
        for (let at = item, p = point; at; ) {
            if (at.takesHorizontalDrags === true)
                return true
            const child = at.childAt(p.x, p.y)
            if (!child)
                return false
            p = at.mapToItem(child, p.x, p.y)
            at = child
        }
        return false
    }

    ContentViewModel {
        id: vm
        modelContext: root.modelContext
        window: root.Window.window
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ContextSwitcherBar {
            objectName: "contextSwitcherBar"
            Layout.fillWidth: true
            visible: vm.showsSwitcherBar
        }
        AppStatusBanners {
            id: statusBanners
            objectName: "statusBanners"
            Layout.fillWidth: true
            Layout.fillHeight: false
            showUpdate: vm.showsUpdateBanner
            syncStatus: AccountService.syncStatus
            hasUpdate: AppUpdateService.hasUpdate
            updateVersion: AppUpdateService.updateVersion
            updateBuild: AppUpdateService.updateBuild
            updateInstallUrl: AppUpdateService.updateInstallUrl
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ContextTabRouter {
                id: router
                objectName: "contextTabRouter"
                anchors.fill: parent
                context: vm.routeContext
                tab: vm.routeTab
                modelContext: root.modelContext

                DragHandler {
                    id: swipe
                    property vector2d lastTranslation
                    property bool startedOnRow: false
                    target: null
                    dragThreshold: 36
                    onTranslationChanged: if (active) lastTranslation = translation
                    onActiveChanged: {
                        if (active)
                            startedOnRow = root.holdsHorizontalDrags(router, centroid.pressPosition)
                        else if (!startedOnRow)
                            vm.handleContextSwipe(lastTranslation.x, lastTranslation.y)
                    }
                }
            }
            // The strip of changes waiting unsaved lies over the top of the screen: it comes at
            // a failed save, unasked, and a screen pushed down then would move what is under the
            // finger. It takes no taps.
            StatusBanner {
                objectName: "unsavedBanner"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: statusBanners.model.showsUnsaved
                message: statusBanners.model.unsavedText
                symbol: statusBanners.model.unsavedSymbol
                tint: statusBanners.model.unsavedColor
            }
            // Banners over the content; they take no touches, so taps reach the screen. The
            // in-app banner stands below the screen's large title so that the two never read
            // as one line.
            FontMetrics {
                id: titleMetrics
                font.pixelSize: Theme.largeTitle
                font.bold: true
            }
            InAppNotificationBanner {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: Math.ceil(titleMetrics.height) + 14
                enabled: false
            }
            // The toast goes where it covers no text or control of the screen, found when it shows.
            ToastPlacement {
                id: toastPlacement
                area: router
            }
            FeedbackToastBanner {
                id: toast
                objectName: "toastBanner"
                width: parent.width
                enabled: false
                onAppearing: y = toastPlacement.topFor(capsuleSize.width, capsuleSize.height) - capsuleTop
            }
        }
        CustomTabBar {
            objectName: "customTabBar"
            Layout.fillWidth: true
            selection: vm.selectedTab
            onTabSelected: tab => vm.selectedTab = tab
        }
    }

    // The reminder permission: asked once, and the app's own page for changing it later. Each
    // is made the first time it is wanted (never for the first frame), then kept.
    NotificationPermissionModel {
        id: permission
        onChanged: {
            if (promptVisible)
                promptLoader.active = true
            if (pageVisible)
                pageLoader.active = true
        }
    }
    Loader {
        id: promptLoader
        active: permission.promptVisible
        sourceComponent: NotificationPermissionPrompt {
            parent: root
            model: permission
            shown: permission.promptVisible && root.Window.window !== null
        }
    }
    Loader {
        id: pageLoader
        active: permission.pageVisible
        sourceComponent: NotificationSettingsPage {
            parent: root
            objectName: "notificationSettingsPage"
            model: permission
            shown: permission.pageVisible && root.Window.window !== null
        }
    }

    Component.onCompleted: vm.appeared()
    Component.onDestruction: vm.disappeared()
}
