/*
 * Builds the settings areas over one user-defaults store, loads them and hands them out by type or
 * as a list. A process-wide slot holds the installed store, if there is one; C++ callers and the
 * QML engine both go through the same lookup, which falls back to a lazily created standard store.
 * Install a store before the first lookup if everyone is to see it, because references handed out
 * earlier don't follow a later change.
 */
#include "model/settings/AppSettingsStore.h"

#include "model/settings/AccountSettings.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tarvelo {

namespace {

// Returns the pointer by reference so that callers can replace it as well as read it. The slot
// doesn't own the store.
AppSettingsStore *&sharedSlot()
{
    static AppSettingsStore *store = nullptr;
    return store;
}

} // namespace

// The calendar parameter is moved from first, so the areas take the member, which is declared
// ahead of them and therefore already initialised.
AppSettingsStore::AppSettingsStore(Defaults &defaults, const Clock &clock, Calendar calendar, QObject *parent)
    : QObject(parent), m_calendar(std::move(calendar)), m_look(new LookSettings(defaults, m_calendar, this)),
      m_finance(new FinanceSettings(defaults, m_calendar, this)),
      m_account(new AccountSettings(defaults, m_calendar, this)),
      m_notifications(new NotificationSettings(defaults, m_calendar, this)),
      m_work(new WorkSettings(defaults, m_calendar, clock, this)),
      m_cycle(new CycleSettings(defaults, m_calendar, this)),
      m_mood(new MoodSettings(defaults, m_calendar, this)), m_dates(new DatesSettings(defaults, m_calendar, this))
{
    // Loading starts only once all the areas exist, and runs in the order of areas().
    for (SettingsArea *area : areas())
        area->load();
}

AppSettingsStore::~AppSettingsStore()
{
    // Clears the slot only if it holds this store; otherwise shared() would return a destroyed
    // object, or another installed store would be lost.
    if (sharedSlot() == this)
        sharedSlot() = nullptr;
}

AppSettingsStore &AppSettingsStore::shared()
{
    // Checked on every call, so setShared(nullptr) brings back the standard store.
    if (AppSettingsStore *installed = sharedSlot())
        return *installed;
    // Created once, on first use, and kept for the whole process.
    static AppSettingsStore *standard = new AppSettingsStore(Defaults::standard());
    return *standard;
}

void AppSettingsStore::setShared(AppSettingsStore *store)
{
    sharedSlot() = store;
}

AppSettingsStore *AppSettingsStore::create(QQmlEngine *, QJSEngine *)
{
    AppSettingsStore *store = &shared();
    // Without this the QML engine would take ownership of the singleton and delete it on shutdown,
    // while C++ code still uses it.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

void AppSettingsStore::setNotificationRemover(AppNotificationRemover *remover)
{
    m_notifications->setNotificationRemover(remover);
}

QList<SettingsArea *> AppSettingsStore::areas() const
{
    return { m_look, m_finance, m_account, m_notifications, m_work, m_cycle, m_mood, m_dates };
}

// Defines the specialisations declared in the header. connectChanges picks one by the class its
// signal belongs to; an area type without an entry here has no definition to link against.
#define TARVELO_AREA(Area, member)                                                                \
    template <>                                                                                   \
    Area &AppSettingsStore::area<Area>() const                                                    \
    {                                                                                             \
        return *member;                                                                           \
    }
TARVELO_AREA(LookSettings, m_look)
TARVELO_AREA(FinanceSettings, m_finance)
TARVELO_AREA(AccountSettings, m_account)
TARVELO_AREA(NotificationSettings, m_notifications)
TARVELO_AREA(WorkSettings, m_work)
TARVELO_AREA(CycleSettings, m_cycle)
TARVELO_AREA(MoodSettings, m_mood)
TARVELO_AREA(DatesSettings, m_dates)
#undef TARVELO_AREA

} // namespace tarvelo

// The area types are complete only here, where the meta-object code needs them.
#include "moc_AppSettingsStore.cpp"
