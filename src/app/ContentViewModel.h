#pragma once

#include "app/FirstFrameGate.h"
#include "app/ShellServices.h"
#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include "platform/store/ModelContext.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvelo {


/// The tab shell's state and its lifecycle reactions: the selected tab and what happens when
/// the shell appears, the context or tab changes, another screen requests a tab, the app
/// becomes active, the network comes back, and, while signed in, the periodic pull.
///
/// Change reactions only run for changes after appeared(), never for the initial values.
class ContentViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickWindow>)
    QML_ELEMENT

    /// The store's main context (set once by the view).
    Q_PROPERTY(QObject *modelContext READ modelContextObject WRITE setModelContextObject NOTIFY modelContextChanged)
    /// The window the shell is shown in: the start's reconciliation waits for its first frame.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    /// Raw value of the tab on screen.
    Q_PROPERTY(QString selectedTab READ selectedTabRaw WRITE setSelectedTabRaw NOTIFY selectedTabChanged)
    /// Raw value of the context the routed content belongs to.
    Q_PROPERTY(QString routeContext READ routeContextRaw NOTIFY routeChanged)
    /// Raw value of the tab the routed content belongs to; changes together with routeContext.
    Q_PROPERTY(QString routeTab READ routeTabRaw NOTIFY routeChanged)
    /// Identity of the routed content ("finance-home"): a new one replaces the screen.
    Q_PROPERTY(QString routeKey READ routeKey NOTIFY routeChanged)
    /// The switcher bar shows, and the update strip may show, everywhere but on the settings tab,
    /// and there too when it is the active context's only tab (the bar is then the way out),
    /// until the user leaves that tab or context.
    Q_PROPERTY(bool showsSwitcherBar READ showsSwitcherBar NOTIFY switcherBarChanged)
    Q_PROPERTY(bool showsUpdateBanner READ showsSwitcherBar NOTIFY switcherBarChanged)

public:
    /// Pause between two pulls of the signed-in task.
    static constexpr int pollIntervalMs = 4000;

    /// Works with the app's shared services.
    explicit ContentViewModel(QObject *parent = nullptr);
    ContentViewModel(const ShellServices &services, QObject *parent = nullptr);
    ~ContentViewModel() override;

    [[nodiscard]] ModelContext *modelContext() const { return m_context; }
    void setModelContext(ModelContext *context);
    [[nodiscard]] AppTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(AppTab tab);
    [[nodiscard]] bool showsSwitcherBar() const;
    [[nodiscard]] bool isOnScreen() const { return m_onScreen; }
    [[nodiscard]] bool signedInTaskRunning() const;
    [[nodiscard]] QQuickWindow *window() const { return m_firstFrame.window(); }
    void setWindow(QQuickWindow *window);
    /// The start's reconciliation is waiting for the shell's first frame.
    [[nodiscard]] bool reconciliationWaiting() const { return m_firstFrame.isWaiting(); }

    /// The shell came on screen: refresh the online flag, re-select the remembered tab, then
    /// check for updates and, past the welcome screen, ask once for notification permission
    /// and reschedule the reminders. Starts the signed-in task. The store is reconciled once
    /// the shell's first frame is shown, so the first picture never waits for it.
    Q_INVOKABLE void appeared();
    /// The shell's first frame is on screen (the window reports it; tests without a window
    /// call it): runs the start's reconciliation.
    void firstFrameShown() { m_firstFrame.frameShown(); }
    /// The shell left the screen: the signed-in task ends and reactions stop.
    Q_INVOKABLE void disappeared();
    /// End of a drag on the tab content, with its translation.
    Q_INVOKABLE void handleContextSwipe(double width, double height);
    /// The application's state changed; a change to active runs the activation handler, held
    /// back until the first frame when the shell has not shown one yet.
    void handleApplicationStateChange(Qt::ApplicationState state);

    /// The remembered tab of the active context when visible, else its first visible tab.
    void resyncSelectedTab();
    /// The tab `resyncSelectedTab` selects under `settings`; none when the context shows none.
    [[nodiscard]] static std::optional<AppTab> tabOnAppearing(const AppSettingsStore &settings);
    /// The screen the shell opens on under `settings`; empty when it shows none.
    [[nodiscard]] static QUrl screenOnAppearing(const AppSettingsStore &settings);
    /// Consumes a tab request of another screen: cleared, and followed when visible.
    void applyPendingTabSwitch();

    /// Pause of the signed-in task (tests shorten it).
    void setPollIntervalForTesting(int ms) { m_pollTimer.setInterval(ms); }

signals:
    void modelContextChanged();
    void windowChanged();
    void selectedTabChanged();
    void switcherBarChanged();
    void routeChanged();

private:
    [[nodiscard]] QObject *modelContextObject() const;
    void setModelContextObject(QObject *object);
    [[nodiscard]] QString selectedTabRaw() const { return rawValue(m_selectedTab); }
    void setSelectedTabRaw(const QString &raw);
    [[nodiscard]] QString routeContextRaw() const { return rawValue(m_routeContext); }
    [[nodiscard]] QString routeTabRaw() const { return rawValue(m_routeTab); }
    [[nodiscard]] QString routeKey() const;

    void onActiveContextChanged();
    /// The settings tab is on screen and the active context has no other.
    [[nodiscard]] bool onlySettingsTab() const;
    void onApplicationStateChanged(Qt::ApplicationState state);
    void onOnlineChanged();
    [[nodiscard]] bool passedWelcome() const;
    void refreshOnlineFlag();
    void reconcile();
    /// The activation handler: online flag, the reconciliation when asked, update check and
    /// rescheduling, and a pull when a token is stored and the device is online.
    void activated(bool reconciles = false);
    void updateRoute();
    /// Update check, then (past the welcome screen) the optional permission request and the
    /// rescheduling.
    void startUpdateAndReschedule(bool askPermission);
    void reschedule();
    void pull(std::function<void()> then);
    void restartSignedInTask();
    void cancelSignedInTask();
    void pollTick();

    ShellServices m_services;
    QPointer<ModelContext> m_context;
    AppTab m_selectedTab = AppTab::home;
    AppContextID m_routeContext;
    AppTab m_routeTab = AppTab::home;
    bool m_onScreen = false;
    /// The settings tab keeps the switcher bar it showed when it was entered or gained.
    bool m_keepsSwitcherBar = false;
    bool m_signedIn = false;
    bool m_online = true;
    Qt::ApplicationState m_appState;
    FirstFrameGate m_firstFrame;
    /// The application has been active since the shell appeared: a new activation is a later one.
    bool m_activeSinceAppeared = false;
    int m_signedInGeneration = 0;
    bool m_signedInActive = false;
    QTimer m_pollTimer;
};

} // namespace tarvelo
