/*
 * Holds what the user enters for a new vacation and hands over the finished record on save. The
 * setters change one field each and emit changed, which refreshes the bound properties, hasChanges
 * among them; that one compares form() with the baseline taken at construction. The two days may
 * stand in either order while editing, because save sorts them. Storing is left to the callback,
 * and closing to whoever listens for closeRequested.
 */
#include "contexts/work/WorkVacationSheetModel.h"

#include "ui/theme/SystemPalette.h"

#include <QUuid>

#include <algorithm>

namespace tarvelo {

namespace {

const QString &defaultEmoji()
{
    static const QString emoji = QStringLiteral("🏖️");
    return emoji;
}

} // namespace

// m_end is computed from m_start, so m_start has to stay declared before it. Adding 6 gives seven
// days with both ends counted: the 1st to the 7th. The baseline is taken last, once every edited
// field has its opening value.
WorkVacationSheetModel::WorkVacationSheetModel(const QString &jobId, OnSave onSave, const QDateTime &now,
                                               const Calendar &calendar, QObject *parent)
    : QObject(parent),
      m_jobId(jobId),
      m_onSave(std::move(onSave)),
      m_calendar(calendar),
      m_start(calendar.dateOf(now)),
      m_end(m_start.addDays(6)),
      m_emoji(defaultEmoji())
{
    m_baseline.take(form());
}

QVariantList WorkVacationSheetModel::form() const
{
    // A new editable field has to be added here too, or hasChanges will not notice it.
    return { m_start, m_end, m_emoji };
}

QStringList WorkVacationSheetModel::presets()
{
    // The default comes first, so a fresh sheet has presetIndex 0. The index is found by comparing
    // whole strings with this list.
    return { defaultEmoji(),        QStringLiteral("🌴"), QStringLiteral("✈️"), QStringLiteral("🧳"),
             QStringLiteral("☀️"), QStringLiteral("🌊"), QStringLiteral("⛰️"), QStringLiteral("🎿") };
}

QColor WorkVacationSheetModel::presetHighlight(bool dark)
{
    QColor color = systemColor(SystemColor::cyan, dark);
    color.setAlphaF(0.2f);
    return color;
}

void WorkVacationSheetModel::setStart(const QString &iso)
{
    // Unreadable text leaves the old day in place, and an equal day emits nothing, so a field that
    // writes back its own value causes no further updates.
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid() || day == m_start)
        return;
    m_start = day;
    emit changed();
}

void WorkVacationSheetModel::setEnd(const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid() || day == m_end)
        return;
    m_end = day;
    emit changed();
}

void WorkVacationSheetModel::setEmoji(const QString &text)
{
    if (m_emoji == text)
        return;
    m_emoji = text;
    emit changed();
}

void WorkVacationSheetModel::pickPreset(int index)
{
    const QStringList all = presets();
    if (index >= 0 && index < all.size())
        setEmoji(all.at(index));
}

void WorkVacationSheetModel::save()
{
    // Picked as the 10th to the 3rd, the vacation runs from the 3rd to the 10th; the fields
    // themselves stay as picked.
    const QDate first = std::min(m_start, m_end);
    const QDate last = std::max(m_start, m_end);
    WorkVacation vacation;
    vacation.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    vacation.jobId = m_jobId;
    vacation.startMillis = static_cast<double>(m_calendar.startOfDay(first).toSecsSinceEpoch());
    vacation.endMillis = static_cast<double>(m_calendar.startOfDay(last).toSecsSinceEpoch());
    vacation.emoji = m_emoji.isEmpty() ? defaultEmoji() : m_emoji;
    // Calling an empty std::function throws, hence the test. The sheet asks to close either way,
    // after the callback has returned.
    if (m_onSave)
        m_onSave(vacation);
    emit closeRequested();
}

} // namespace tarvelo
