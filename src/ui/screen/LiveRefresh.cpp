/*
 * Merges several triggers into one refreshNeeded() signal: a write to a watched record kind, a
 * change of the rounding or accent setting, activation of the application, and a timer for the
 * next local midnight. The last two go through dayTurned(), which arms the timer again before it
 * emits.
 */
#include "ui/screen/LiveRefresh.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/store/ModelContext.h"

#include <QGuiApplication>

#include <algorithm>
#include <limits>

namespace tarvelo {

LiveRefresh::LiveRefresh(const ScreenEnvironment &env, std::vector<RecordKind> kinds, QObject *parent)
    : QObject(parent), m_env(env), m_kinds(std::move(kinds))
{
    // Without a store only the record trigger is left out; settings, activation and midnight still
    // ask for a refresh.
    if (m_env.store) {
        connect(m_env.store, &ModelContext::recordsChanged, this, [this](RecordKind kind) {
            if (std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end())
                emit refreshNeeded();
        });
    }
    AppSettingsStore &settings = m_env.settingsStore();
    connect(&settings.finance(), &FinanceSettings::roundMoneyChanged, this, &LiveRefresh::refreshNeeded);
    connect(&settings.look(), &LookSettings::accentPresetChanged, this, &LiveRefresh::refreshNeeded);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                dayTurned(); // a suspended timer may have missed midnight
        });
    }
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::CoarseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &LiveRefresh::dayTurned);
    armMidnight();
}

qint64 LiveRefresh::msecsToNextDay() const
{
    const QDateTime now = m_env.now();
    // Measured to the start of the next day, so at 23:59:30 the result is 30000 ms.
    const QDateTime next = m_env.calendar.startOfDay(m_env.calendar.addingDays(1, m_env.calendar.startOfDay(now)));
    return std::max<qint64>(0, now.msecsTo(next));
}

void LiveRefresh::dayTurned()
{
    // The timer is single-shot, so without this call no later midnight would be noticed.
    armMidnight();
    emit refreshNeeded();
}

// Starting a running timer restarts it, so repeated activations leave one timeout pending. The cap
// keeps the cast to int in range.
void LiveRefresh::armMidnight()
{
    // A second past midnight, so that a clock running a little behind the timer is already
    // on the new day; long sleeps are re-armed on every activation anyway.
    m_midnight.start(int(std::min<qint64>(msecsToNextDay() + 1000, std::numeric_limits<int>::max())));
}

} // namespace tarvelo
