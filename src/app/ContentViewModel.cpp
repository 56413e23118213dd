/*
 * Turns settings, network, account and application signals into tab selection, route changes and
 * background work for the shell. Selection and context changes both end in updateRoute(), which
 * publishes context and tab as one change. Most reactions test m_onScreen, which appeared() sets
 * and disappeared() clears, while the last known online, signed-in and application states are
 * recorded even off screen. Polling is a chain of pull, pause and next pull, and
 * m_signedInGeneration tells a finished pull whether its chain is still the current one.
 */
#include "app/ContentViewModel.h"

#include "account/AccountService.h"
#include "app/ContextSwipe.h"
#include "app/ScreenRoutes.h"
#include "model/LedgerScope.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingLinks.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "notifications/AppUpdateService.h"
#include "notifications/NotificationService.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/store/ModelContext.h"

#include <QGuiApplication>

namespace tarvelo {

ContentViewModel::ContentViewModel(QObject *parent) : ContentViewModel(ShellServices::shared(), parent) {}

ContentViewModel::ContentViewModel(const ShellServices &services, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_routeContext(services.settings->look().activeContextID()),
      m_signedIn(services.account->isSignedIn()),
      m_online(services.network->isOnline()),
      m_appState(QGuiApplication::applicationState())
{
    // Single-shot, because the pause is started again only after a pull has ended; polls of one
    // chain therefore never overlap.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ContentViewModel::pollTick);

    AppSettingsStore *settings = m_services.settings;
    // Connected before enteredTab on the same signal. Qt calls slots in connection order, so on
    // screen the new context's tab is already selected when enteredTab judges the bar.
    connect(&settings->look(), &LookSettings::activeContextIDChanged, this, &ContentViewModel::onActiveContextChanged);
    // Entering a tab or a context decides whether the settings tab shows the bar; turning tabs on
    // or off there may add the bar (the way out) but never takes it away under the pointer.
    const auto enteredTab = [this] {
        m_keepsSwitcherBar = onlySettingsTab();
        emit switcherBarChanged();
    };
    const auto tabsChanged = [this] {
        // The flag can only be gained here. If settings was the sole tab and home is turned on,
        // onlySettingsTab() becomes false but the flag stays true, until enteredTab works it out
        // afresh.
        m_keepsSwitcherBar = m_keepsSwitcherBar || onlySettingsTab();
        emit switcherBarChanged();
    };
    connect(this, &ContentViewModel::selectedTabChanged, this, enteredTab);
    connect(&settings->look(), &LookSettings::activeContextIDChanged, this, enteredTab);
    connect(&settings->look(), &LookSettings::disabledTabsByContextChanged, this, tabsChanged);
    connect(&settings->look(), &LookSettings::contextTabOrdersChanged, this, tabsChanged);
    connect(&settings->look(), &LookSettings::pendingTabSwitchRawChanged, this, [this] {
        if (m_onScreen)
            applyPendingTabSwitch();
    });
    connect(m_services.network, &NetworkMonitor::isOnlineChanged, this, &ContentViewModel::onOnlineChanged);
    connect(m_services.account, &AccountService::isSignedInChanged, this, [this] {
        const bool signedIn = m_services.account->isSignedIn();
        // A signal without a real change must not restart the task, which would begin a new pull
        // and drop the running pause.
        if (signedIn == m_signedIn)
            return;
        m_signedIn = signedIn;
        // Serves sign-out too: the restart cancels the old task first and then returns because
        // nobody is signed in.
        if (m_onScreen)
            restartSignedInTask();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &ContentViewModel::handleApplicationStateChange);
}

ContentViewModel::~ContentViewModel() = default;

bool ContentViewModel::showsSwitcherBar() const
{
    return m_selectedTab != AppTab::settings || m_keepsSwitcherBar || onlySettingsTab();
}

bool ContentViewModel::onlySettingsTab() const
{
    const LookSettings &look = m_services.settings->look();
    return m_selectedTab == AppTab::settings
        && look.visibleTabs(look.activeContextID()) == QList<AppTab> { AppTab::settings };
}

void ContentViewModel::setModelContext(ModelContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit modelContextChanged();
}

void ContentViewModel::setWindow(QQuickWindow *window)
{
    if (window == m_firstFrame.window())
        return;
    m_firstFrame.setWindow(window);
    emit windowChanged();
}

QObject *ContentViewModel::modelContextObject() const
{
    return m_context.data();
}

void ContentViewModel::setModelContextObject(QObject *object)
{
    // An object of another type casts to null and so clears the context.
    setModelContext(qobject_cast<ModelContext *>(object));
}

void ContentViewModel::setSelectedTab(AppTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
    // Remembered only while on screen, so a selection made before appeared() does not overwrite
    // the stored tab.
    if (m_onScreen)
        m_services.settings->look().setLastSelectedTab(tab, m_services.settings->look().activeContextID());
    updateRoute();
}

void ContentViewModel::setSelectedTabRaw(const QString &raw)
{
    if (const auto tab = appTabFromRaw(raw))
        setSelectedTab(*tab);
}

QString ContentViewModel::routeKey() const
{
    return rawValue(m_routeContext) + QLatin1Char('-') + rawValue(m_selectedTab);
}

void ContentViewModel::updateRoute()
{
    const AppContextID context = m_services.settings->look().activeContextID();
    // Switching context may reach this twice, first through setSelectedTab() and then from
    // onActiveContextChanged(). The first call already takes over both values, so the second finds
    // no difference and routeChanged is emitted once, without a key that mixes the new context
    // with the old tab.
    if (context == m_routeContext && m_routeTab == m_selectedTab)
        return;
    m_routeContext = context;
    m_routeTab = m_selectedTab;
    emit routeChanged();
}

bool ContentViewModel::signedInTaskRunning() const
{
    // The timer is no substitute for this flag: it stands still while a pull is under way.
    return m_signedInActive;
}

void ContentViewModel::appeared()
{
    if (m_onScreen)
        return;
    // Set before resyncSelectedTab(), since setSelectedTab() stores the tab only while on screen.
    m_onScreen = true;
    m_signedIn = m_services.account->isSignedIn();
    // Read before the refresh, so that a change the refresh brings to light still differs from
    // this value in onOnlineChanged().
    m_online = m_services.network->isOnline();
    m_activeSinceAppeared = m_appState == Qt::ApplicationActive;
    refreshOnlineFlag();
    resyncSelectedTab();
    // The update check brings up networking (TLS, name lookups): like the reconciliation it
    // waits for the first frame, which waits for nothing but the store.
    m_firstFrame.afterNextFrame([this] {
        if (!m_onScreen)
            return;
        startUpdateAndReschedule(true);
        reconcile();
    });
    restartSignedInTask();
}

void ContentViewModel::disappeared()
{
    m_onScreen = false;
    m_firstFrame.cancel();
    cancelSignedInTask();
}

void ContentViewModel::handleContextSwipe(double width, double height)
{
    LookSettings &look = m_services.settings->look();
    if (const auto next = contextAfterSwipe(look.contextOrder(), look.activeContextID(), m_selectedTab, width, height))
        look.setActiveContextID(*next);
}

void ContentViewModel::handleApplicationStateChange(Qt::ApplicationState state)
{
    if (state == m_appState)
        return;
    // Recorded even off screen, because appeared() uses it to tell whether the application is
    // already active.
    m_appState = state;
    if (!m_onScreen || state != Qt::ApplicationActive)
        return;
    if (m_firstFrame.isWaiting()) {
        // The activation that comes with the start: the reconciliation after the first frame
        // covers it, and its network work waits for that frame too.
        m_activeSinceAppeared = true;
        m_firstFrame.afterNextFrame([this] {
            // Called without an argument, so the store is not reconciled a second time.
            if (m_onScreen)
                activated();
        });
        return;
    }
    // Only later activations reconcile again.
    const bool reconciles = m_activeSinceAppeared;
    // If the shell appeared while the application was inactive, the first activation after the
    // first frame finds false and skips the reconciliation; the next one finds true and runs it.
    m_activeSinceAppeared = true;
    activated(reconciles);
}

void ContentViewModel::activated(bool reconciles)
{
    // Refreshed first, as the pull below depends on the online state.
    refreshOnlineFlag();
    if (reconciles)
        reconcile();
    startUpdateAndReschedule(false);
    // Started at once, alongside the update check.
    if (m_services.account->authToken() && m_services.network->isOnline())
        pull({});
}

void ContentViewModel::resyncSelectedTab()
{
    if (const std::optional<AppTab> tab = tabOnAppearing(*m_services.settings))
        setSelectedTab(*tab);
}

std::optional<AppTab> ContentViewModel::tabOnAppearing(const AppSettingsStore &settings)
{
    const AppContextID active = settings.look().activeContextID();
    const QList<AppTab> visible = settings.look().visibleTabs(active);
    const auto remembered = settings.look().lastSelectedTabByContext().constFind(active);
    // A remembered tab that has since been hidden is passed over: with settings remembered but
    // only home visible, the result is home.
    if (remembered != settings.look().lastSelectedTabByContext().constEnd() && visible.contains(*remembered))
        return *remembered;
    if (!visible.isEmpty())
        return visible.first();
    return std::nullopt;
}

QUrl ContentViewModel::screenOnAppearing(const AppSettingsStore &settings)
{
    const std::optional<AppTab> tab = tabOnAppearing(settings);
    return tab ? ScreenRoutes::screen(settings.look().activeContextID(), *tab) : QUrl();
}

void ContentViewModel::applyPendingTabSwitch()
{
    AppSettingsStore &settings = *m_services.settings;
    const std::optional<QString> raw = settings.look().pendingTabSwitchRaw();
    if (!raw)
        return;
    const auto tab = appTabFromRaw(*raw);
    if (!tab)
        return; // an unreadable request stays stored
    // Cleared before the switch, so a change signal that leads back here finds no request and
    // returns. A request for a hidden tab is used up without any switch.
    settings.look().setPendingTabSwitchRaw(std::nullopt);
    if (settings.look().visibleTabs(settings.look().activeContextID()).contains(*tab))
        setSelectedTab(*tab);
}

void ContentViewModel::onActiveContextChanged()
{
    if (m_onScreen)
        resyncSelectedTab();
    updateRoute();
}

void ContentViewModel::onOnlineChanged()
{
    const bool online = m_services.network->isOnline();
    if (online == m_online)
        return;
    m_online = online;
    // Going offline needs no action here, since pollTick() skips its pull while there is no
    // network.
    if (!m_onScreen || !online)
        return;
    QPointer<ContentViewModel> self(this);
    m_services.account->revalidateSession([self] {
        // Checked again after the revalidation, which may have ended the session.
        if (self && self->m_services.account->isSignedIn())
            self->pull({});
    });
}

bool ContentViewModel::passedWelcome() const
{
    return m_services.settings->account().veltSessionActive() || m_services.settings->account().userID().has_value();
}

void ContentViewModel::refreshOnlineFlag()
{
    m_services.network->refresh();
}

void ContentViewModel::reconcile()
{
    if (!m_context)
        return;
    // The time is read once, so both steps below work with the same moment.
    const LedgerScope scope { *m_context, m_services.calendar, m_services.clock->now() };
    // One index of the spending serves both steps: the first writes no spending record.
    const SpendingLinks links(m_context->fetch<SpendingRecord>());
    SpendingLedger::reconcileShoppingPurchases(m_context->fetch<ShoppingItem>(), links, scope);
    // One-time expenses whose day has come since they were saved get their mirrors now.
    SpendingMirrors::syncDueOneTimeMirrors(links, scope);
}

void ContentViewModel::startUpdateAndReschedule(bool askPermission)
{
    QPointer<ContentViewModel> self(this);
    m_services.updates->check([self, askPermission] {
        if (!self || !self->passedWelcome())
            return;
        if (!askPermission)
            return self->reschedule();
        // Rescheduling waits for the permission request to report back. The model may be gone by
        // then, hence the second check of self.
        NotificationService::requestAuthorizationOnce(*self->m_services.notifications, *self->m_services.settings,
                                                      [self] {
                                                          if (self)
                                                              self->reschedule();
                                                      });
    });
}

void ContentViewModel::reschedule()
{
    if (m_context)
        m_services.notifications->rescheduleAllNotifications(*m_context, [] {});
}

void ContentViewModel::pull(std::function<void()> then)
{
    if (!m_context) {
        // Continuing at once keeps the polling chain alive without a context: each tick comes back
        // here and restarts the pause until a context is set.
        if (then)
            then();
        return;
    }
    QPointer<ContentViewModel> self(this);
    // The result is ignored, so polling goes on whatever it says. The continuation runs only while
    // the model exists, which is why callers may capture plain this in it.
    m_services.account->pullSnapshot(*m_context, true, [self, then = std::move(then)](const std::optional<QString> &) {
        if (self && then)
            then();
    });
}

void ContentViewModel::restartSignedInTask()
{
    cancelSignedInTask();
    if (!m_services.account->isSignedIn() || !m_services.network->isOnline())
        return;
    m_signedInActive = true;
    // Say the old chain has generation 3 and a pull under way. Cancelling raised the counter to 4,
    // so the old pull compares 3 with 4 on ending and leaves the timer alone; only the new pull
    // starts it.
    const int generation = m_signedInGeneration;
    pull([this, generation] {
        if (generation == m_signedInGeneration)
            m_pollTimer.start();
    });
}

void ContentViewModel::cancelSignedInTask()
{
    // A pull already under way is not stopped; the new number merely keeps it from starting the
    // timer.
    ++m_signedInGeneration;
    m_pollTimer.stop();
    m_signedInActive = false;
}

void ContentViewModel::pollTick()
{
    const int generation = m_signedInGeneration;
    if (!m_services.network->isOnline()) {
        // Offline, the chain idles: it tries again after the next pause without pulling.
        m_pollTimer.start();
        return;
    }
    // The pause counts from the end of the pull: one that takes 1500 ms puts 5500 ms between two
    // starts at the default 4000 ms interval.
    pull([this, generation] {
        if (generation == m_signedInGeneration)
            m_pollTimer.start();
    });
}

} // namespace tarvelo
