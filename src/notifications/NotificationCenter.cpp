/*
 * Holds the pending notification requests, fires them from one timer and keeps them, together with
 * the user's permission, in a JSON file. Every change to the pending list re-arms the timer for
 * the earliest moment and marks the state dirty; a zero-length timer then writes the file once per
 * burst of changes. When the timer fires, due requests leave the list and, if permission was
 * given, go out as a signal. Fire moments are computed afresh from the trigger each time instead
 * of being stored, so calendar triggers follow the current calendar.
 */
#include "notifications/NotificationCenter.h"

#include "platform/OwnerOnly.h"
#include "platform/SharedService.h"
#include "platform/SmallFile.h"
#include "notifications/NotificationsLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvelo {

namespace {

// Must match the number in the file exactly: load() ignores a file with another format, and one
// with none reads as 0.
constexpr int fileFormat = 1;

std::unique_ptr<NotificationCenter> makeStandardCenter()
{
    return std::make_unique<NotificationCenter>(NotificationCenter::defaultFilePath());
}

// Writes either "calendar" or "interval", never both; load() tells the trigger kinds apart by
// which of them is present.
QJsonObject encodeRequest(const NotificationRequest &request, qint64 addedAtMs)
{
    // JSON numbers are doubles, which hold present-day millisecond times (about 1.7e12) exactly.
    QJsonObject o { { QStringLiteral("id"), request.identifier },
                    { QStringLiteral("title"), request.title },
                    { QStringLiteral("body"), request.body },
                    { QStringLiteral("added"), double(addedAtMs) } };
    if (const auto *c = std::get_if<CalendarTrigger>(&request.trigger))
        o.insert(QStringLiteral("calendar"), QJsonArray { c->year, c->month, c->day, c->hour, c->minute });
    else
        o.insert(QStringLiteral("interval"), std::get<IntervalTrigger>(request.trigger).seconds);
    return o;
}

/// A whole number held by a JSON value, within int range.
std::optional<int> intOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range is checked before the cast, because converting a double outside int range is
    // undefined. 5.0 gives 5, while 5.5 and 3e9 give none.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

} // namespace

NotificationCenter::NotificationCenter(QString filePath, const Clock &clock, CalendarSource calendar, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)), m_clock(clock), m_calendar(std::move(calendar))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NotificationCenter::timeChanged);
    m_flushTimer.setSingleShot(true);
    // Fires on the next turn of the event loop, so several changes made in one turn share a single
    // write.
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { flush(); });
    // The app's centre lives for the process: what changed in the last turn is written on quit.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
    // Loading comes first, so that the timer is set for the reminders just read.
    load();
    arm();
}

NotificationCenter::~NotificationCenter()
{
    // The flush timer dies with the object, so a change not yet written is saved here.
    flush();
}

NotificationCenter &NotificationCenter::shared()
{
    return SharedService<NotificationCenter>::get(&makeStandardCenter);
}

void NotificationCenter::setShared(NotificationCenter *center)
{
    SharedService<NotificationCenter>::install(center);
}

QString NotificationCenter::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("tarvelo-notifications.json"));
}

// Asks the user once: callers that arrive while the prompt is open wait for the same answer, and
// later ones get the stored decision.
void NotificationCenter::requestAuthorization(std::function<void(bool granted)> answer)
{
    if (m_authorization != NotificationAuthorization::notDetermined) {
        const bool granted = m_authorization == NotificationAuthorization::authorized;
        // Answered through the event loop, so the callback does not run inside this call, just as
        // when the prompt is shown. If the centre is destroyed first, the callback is dropped.
        QTimer::singleShot(0, this, [answer = std::move(answer), granted] {
            if (answer)
                answer(granted);
        });
        return;
    }
    // Read before the callback is added, so promptChanged goes out for the first waiting caller
    // alone.
    const bool wasPending = isPromptPending();
    m_waiting.push_back(std::move(answer));
    if (!wasPending)
        emit promptChanged();
}

void NotificationCenter::answerPrompt(bool allow)
{
    if (!isPromptPending())
        return;
    // Set before the callbacks run, so they already see the new status.
    setAuthorization(allow ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
    std::vector<std::function<void(bool)>> waiting;
    // Emptying the member first closes the prompt and keeps the loop below sound if a callback or
    // listener asks for authorization again.
    waiting.swap(m_waiting);
    emit promptChanged();
    for (auto &answer : waiting)
        if (answer)
            answer(allow);
}

void NotificationCenter::setAuthorization(NotificationAuthorization status)
{
    if (status == m_authorization)
        return;
    m_authorization = status;
    markDirty();
    emit authorizationChanged();
}

void NotificationCenter::openSettingsPage()
{
    if (m_settingsPageOpen)
        return;
    m_settingsPageOpen = true;
    emit settingsPageChanged();
}

void NotificationCenter::closeSettingsPage()
{
    if (!m_settingsPageOpen)
        return;
    m_settingsPageOpen = false;
    emit settingsPageChanged();
}

void NotificationCenter::add(const NotificationRequest &request)
{
    add(std::vector<NotificationRequest> { request });
}

void NotificationCenter::add(const std::vector<NotificationRequest> &requests)
{
    if (requests.empty())
        return;
    // The whole batch shares one time, from which its interval triggers count.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    QSet<QString> incoming;
    for (const NotificationRequest &r : requests)
        incoming.insert(r.identifier);
    // A request replaces the pending one of the same identifier, also one earlier in this batch.
    std::erase_if(m_pending, [&](const Entry &e) { return incoming.contains(e.request.identifier); });
    // Maps an identifier to its index in m_pending. The indexes stay valid because this loop just
    // appends or overwrites. Adding A1, B, A2 to a list of A0, C first removes A0, then ends as C,
    // A2, B.
    QHash<QString, std::size_t> added;
    for (const NotificationRequest &r : requests) {
        if (const auto it = added.constFind(r.identifier); it != added.constEnd()) {
            m_pending[*it] = { r, now };
            continue;
        }
        added.insert(r.identifier, m_pending.size());
        m_pending.push_back({ r, now });
    }
    markDirty();
    // Armed before the signal, so a listener finds the timer already matching the new list.
    arm();
    emit pendingChanged();
}

std::vector<NotificationRequest> NotificationCenter::pendingRequests() const
{
    std::vector<NotificationRequest> out;
    out.reserve(m_pending.size());
    for (const Entry &e : m_pending)
        out.push_back(e.request);
    return out;
}

void NotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    const QSet<QString> doomed(identifiers.cbegin(), identifiers.cend());
    const auto kept = std::remove_if(m_pending.begin(), m_pending.end(),
                                     [&](const Entry &e) { return doomed.contains(e.request.identifier); });
    // Nothing matched, so there is no write and no signal.
    if (kept == m_pending.end())
        return;
    m_pending.erase(kept, m_pending.end());
    markDirty();
    arm();
    emit pendingChanged();
}

// A calendar trigger is resolved with the calendar passed in, so its moment can shift with it; an
// interval counts from the time of adding and does not. None means the entry has no usable moment.
std::optional<qint64> NotificationCenter::fireMs(const Entry &entry, const Calendar &calendar) const
{
    if (const auto *c = std::get_if<CalendarTrigger>(&entry.request.trigger)) {
        const QDateTime moment = calendar.date(c->year, c->month, c->day, c->hour, c->minute);
        if (!moment.isValid())
            return std::nullopt;
        return moment.toMSecsSinceEpoch();
    }
    const double seconds = std::get<IntervalTrigger>(entry.request.trigger).seconds;
    // The upper bound also keeps the product below within 64 bits: 1e10 seconds are 1e13
    // milliseconds. A 2.0 second trigger added at 5000 is due at 7000.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e10)
        return std::nullopt;
    return entry.addedAtMs + qint64(std::llround(seconds * 1000));
}

std::optional<QDateTime> NotificationCenter::fireTime(const QString &identifier) const
{
    for (const Entry &e : m_pending)
        if (e.request.identifier == identifier) {
            if (const auto ms = fireMs(e, calendar()))
                return QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc());
            // An entry without a usable moment gives the same answer as an unknown identifier.
            return std::nullopt;
        }
    return std::nullopt;
}

std::optional<QDateTime> NotificationCenter::nextFireTime() const
{
    const Calendar cal = calendar();
    std::optional<qint64> next;
    // Entries without a moment are passed over; they stay pending but never wake the timer.
    for (const Entry &e : m_pending)
        if (const auto ms = fireMs(e, cal); ms && (!next || *ms < *next))
            next = ms;
    if (!next)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*next, QTimeZone::utc());
}

void NotificationCenter::timeChanged()
{
    // Delivery comes first, so that arm() looks at what is left. After a capped sleep nothing may
    // be due yet, and the timer is simply set again.
    deliverDue();
    arm();
}

void NotificationCenter::arm()
{
    const auto next = nextFireTime();
    if (!next) {
        m_timer.stop();
        return;
    }
    const qint64 wait = next->toMSecsSinceEpoch() - m_clock.now().toMSecsSinceEpoch();
    // An overdue moment gives a wait of 0 and fires on the next turn. A distant one is cut to
    // maxSleepMs, so the wall clock is read again at least that often and a changed clock is
    // noticed.
    m_timer.start(int(std::clamp<qint64>(wait, 0, maxSleepMs)));
}

void NotificationCenter::deliverDue()
{
    const Calendar cal = calendar();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    std::vector<NotificationRequest> due;
    // The request is copied out before remove_if can move a later entry over it. Entries without a
    // moment are kept.
    const auto kept = std::remove_if(m_pending.begin(), m_pending.end(), [&](const Entry &e) {
        const auto ms = fireMs(e, cal);
        if (!ms || *ms > now)
            return false;
        due.push_back(e.request);
        return true;
    });
    if (due.empty())
        return;
    // Erased and marked for saving before the permission is checked, so a reminder that came due
    // without permission is used up and does not appear when permission is given later.
    m_pending.erase(kept, m_pending.end());
    markDirty();
    emit pendingChanged();
    // Without permission a reminder goes unseen, as a phone keeps it silent.
    if (m_authorization != NotificationAuthorization::authorized)
        return;
    // Works on the local list, so a listener may add or remove pending requests. The delivered
    // list drops its oldest entry above the limit and is not written to the file.
    for (const NotificationRequest &request : due) {
        m_delivered.push_back(request);
        if (m_delivered.size() > deliveredLimit)
            m_delivered.pop_front();
        emit notificationDelivered(request);
    }
}

void NotificationCenter::load()
{
    const SmallFile::Read file = SmallFile::read(m_path);
    if (file.unreadable()) {
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("The reminders file %1 cannot be read (%2): starting without pending reminders, the "
                              "next change replaces it")
                   .arg(m_path, file.problem);
        return;
    }
    // Bytes that are not valid JSON give an empty object, which the format check then turns away.
    const QJsonObject root = QJsonDocument::fromJson(file.bytes).object();
    if (root.value(QStringLiteral("format")).toInt() != fileFormat)
        return;
    const auto auth = intOf(root.value(QStringLiteral("authorization")));
    // Checked before the cast; any other number leaves the status as it was.
    if (auth && *auth >= 0 && *auth <= 2)
        m_authorization = NotificationAuthorization(*auth);

    const Calendar cal = calendar();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    bool dropped = false;
    for (const QJsonValue &value : root.value(QStringLiteral("pending")).toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        const QJsonValue title = o.value(QStringLiteral("title"));
        const QJsonValue body = o.value(QStringLiteral("body"));
        const QJsonValue added = o.value(QStringLiteral("added"));
        // One malformed entry is skipped without losing the others, and does not by itself cause
        // the file to be rewritten.
        if (!id.isString() || !title.isString() || !body.isString() || !added.isDouble())
            continue;
        Entry entry { { id.toString(), title.toString(), body.toString(), IntervalTrigger {} },
                      qint64(added.toDouble()) };
        const QJsonValue calendarValue = o.value(QStringLiteral("calendar"));
        const QJsonValue intervalValue = o.value(QStringLiteral("interval"));
        if (calendarValue.isArray()) {
            const QJsonArray a = calendarValue.toArray();
            std::array<std::optional<int>, 5> parts;
            // Reading past the end of a short array gives an undefined value, which intOf turns
            // into none; the size check below catches arrays that are too long.
            for (int i = 0; i < 5; ++i)
                parts[i] = intOf(a.at(i));
            if (a.size() != 5 || std::any_of(parts.begin(), parts.end(), [](auto p) { return !p; }))
                continue;
            entry.request.trigger = CalendarTrigger { *parts[0], *parts[1], *parts[2], *parts[3], *parts[4] };
        } else if (intervalValue.isDouble()) {
            entry.request.trigger = IntervalTrigger { intervalValue.toDouble() };
        } else {
            continue;
        }
        // Moments that passed while the app was not running are not made up for.
        const auto ms = fireMs(entry, cal);
        // A moment equal to now is kept and delivered as soon as the event loop runs, matching
        // deliverDue(), which counts it as due.
        if (!ms || *ms < now) {
            dropped = true;
            continue;
        }
        m_pending.push_back(std::move(entry));
    }
    if (dropped)
        markDirty();
}

void NotificationCenter::markDirty()
{
    m_dirty = true;
    // A flush already scheduled will pick up this change too.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

// Writes the whole state, not a difference, and returns true when there was nothing to write.
// After a failure the state stays dirty, so the next change, quitting or destruction tries again.
bool NotificationCenter::flush()
{
    if (!m_dirty)
        return true;
    m_flushTimer.stop();

    QJsonArray pending;
    for (const Entry &e : m_pending)
        pending.append(encodeRequest(e.request, e.addedAtMs));
    const QJsonObject root { { QStringLiteral("format"), fileFormat },
                             { QStringLiteral("authorization"), int(m_authorization) },
                             { QStringLiteral("pending"), pending } };
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);

    const auto fail = [this](const QString &why) {
        qCWarning(lcNotifications) << "Could not write the reminders file:" << why;
        // A run of failures is signalled once; a successful write makes the next failure count as
        // new. The log gets each one.
        if (!m_failureReported) {
            m_failureReported = true;
            emit saveFailed();
        }
        return false;
    };
    // Every folder it makes is owner-only from the start; one that exists is left as it is.
    QString folderError;
    if (!OwnerOnly::makeFolder(QFileInfo(m_path).absolutePath(), &folderError)
        || !SmallFile::clearForWriting(m_path, lcNotifications(), &folderError))
        return fail(folderError);
    // Writes to a temporary file that replaces the old one at commit(), so a failure before that
    // leaves the previous reminders intact.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    // Reminder texts name the user's payments: owner-only before any byte is written.
    file.setPermissions(OwnerOnly::filePermissions);
    if (file.write(bytes) != bytes.size()) {
        // The text is taken before cancelWriting() touches the file's state.
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(error);
    }
    if (!file.commit())
        return fail(file.errorString());
    // Reached after the commit alone, so no earlier failure can pass for a saved state.
    m_dirty = false;
    m_failureReported = false;
    return true;
}

} // namespace tarvelo
