/*
 * Turns the time left until a target, and the turn a drag gives the dial, into rows of wedges for
 * the view. Clock ticks refresh m_breakdown and drags change m_rotation; both paths then go
 * through refreshRows(), which rebuilds the whole list from those two fields. Signals follow the
 * rebuild, so a listener reading rows or fills gets the new state.
 */
#include "contexts/dates/CountdownDialModel.h"

#include "contexts/dates/CountdownDialGeometry.h"
#include "model/CountdownUnit.h"

namespace tarvelo {

namespace {

QString unitName(CountdownUnit unit)
{
    switch (unit) {
    case CountdownUnit::years: return QStringLiteral("years");
    case CountdownUnit::months: return QStringLiteral("months");
    case CountdownUnit::days: return QStringLiteral("days");
    case CountdownUnit::hours: return QStringLiteral("hours");
    case CountdownUnit::minutes: return QStringLiteral("minutes");
    case CountdownUnit::seconds: return QStringLiteral("seconds");
    }
    return {};
}

} // namespace

QVariant DialWedgeListModel::value(const DialWedgeRow &row, int role) const
{
    switch (Role(role)) {
    case ValueText: return row.valueText;
    case FillProgress: return row.fillProgress;
    case Emphasized: return row.emphasized;
    }
    return {};
}

CountdownDialModel::CountdownDialModel(const ScreenEnvironment &env, const QDateTime &target, QObject *parent)
    : QObject(parent), m_env(env), m_target(target), m_wedges(new DialWedgeListModel(this))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CountdownDialModel::tick);
    m_timer.start();
    tick();
}

int CountdownDialModel::emphasizedIndex() const
{
    return dial::emphasizedPosition(m_rotation, slotDegrees(), int(allCountdownUnits.size()));
}

QList<qreal> CountdownDialModel::fills() const
{
    QList<qreal> out;
    for (const DialWedgeRow &row : m_wedges->rows())
        out << row.fillProgress;
    return out;
}

void CountdownDialModel::setTargetDate(const QDateTime &target)
{
    // QDateTime compares moments, so the same instant given in another time zone changes nothing.
    if (target == m_target)
        return;
    m_target = target;
    tick();
}

void CountdownDialModel::tick()
{
    m_breakdown = countdownBreakdown(m_env.now(), m_target, m_env.calendar);
    refreshRows();
    emit ticked();
}

void CountdownDialModel::refreshRows()
{
    const int top = emphasizedIndex();
    std::vector<DialWedgeRow> rows;
    for (std::size_t i = 0; i < allCountdownUnits.size(); ++i) {
        const CountdownUnit unit = allCountdownUnits[i];
        rows.push_back({ unitName(unit), valueText(componentOf(unit, m_breakdown), unit),
                         dialFraction(unit, m_breakdown), int(i) == top });
    }
    m_wedges->setRows(std::move(rows));
}

void CountdownDialModel::dragTo(QPointF start, QPointF current)
{
    // The turn is latched on the first move and later moves are measured from it, so they do not
    // add up: from 60, sweeps of 10 and then 25 degrees from the start point give 70 and 85, not
    // 95.
    if (!m_dragging) {
        m_dragging = true;
        m_dragStartRotation = m_rotation;
    }
    m_rotation = dial::dragRotation(m_dragStartRotation, start, current);
    refreshRows();
    emit rotationChanged();
}

void CountdownDialModel::endDrag()
{
    // Cleared before rotationChanged(), which also announces isDragging. With slots of 60 degrees
    // a release at 100 rests at 120.
    m_dragging = false;
    m_rotation = dial::snappedRotation(m_rotation, slotDegrees());
    m_dragStartRotation = m_rotation;
    refreshRows();
    emit rotationChanged();
}

QPointF CountdownDialModel::labelCentre(int index, double rotation) const
{
    // The caller passes the turn because an animated view lags behind m_rotation, which already
    // holds the resting value.
    return dial::labelCentre(index, slotDegrees(), rotation);
}

} // namespace tarvelo
