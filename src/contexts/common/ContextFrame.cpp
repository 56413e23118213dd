#include "contexts/common/ContextFrame.h"

#include "platform/Clock.h"

namespace tarvelo {

ContextFrame::ContextFrame(QObject *parent)
    : QObject(parent), m_clock(Clock::system()), m_calendarAddDate(m_clock.now())
{
}

ContextFrame::ContextFrame(AppContextID context, AppTab tab, const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_context(context), m_tab(tab), m_calendarAddDate(clock.now())
{
}

QString ContextFrame::title() const
{
    return tabTitle(m_context, m_tab);
}

bool ContextFrame::showsAddButton() const
{
    return showsAddButton(m_context, m_tab);
}

bool ContextFrame::showsAddButton(AppContextID context, AppTab tab)
{
    if (context == AppContextID::milestones)
        return tab == AppTab::home || tab == AppTab::calendar || tab == AppTab::overview;
    return tab == AppTab::calendar && context != AppContextID::finance;
}

void ContextFrame::setMilestonesAdd(bool value)
{
    if (value == m_milestonesAdd)
        return;
    m_milestonesAdd = value;
    emit milestonesAddChanged();
}

void ContextFrame::setCalendarAddRequested(bool value)
{
    if (value == m_calendarAddRequested)
        return;
    m_calendarAddRequested = value;
    emit calendarAddRequestedChanged();
}

void ContextFrame::setCalendarAddDate(const QDateTime &value)
{
    if (value == m_calendarAddDate)
        return;
    m_calendarAddDate = value;
    emit calendarAddDateChanged();
}

void ContextFrame::requestAdd()
{
    if (m_context != AppContextID::milestones || m_tab == AppTab::calendar) {
        // The date first, so a view reacting to the request reads the new day.
        setCalendarAddDate(m_clock.now());
        setCalendarAddRequested(true);
        return;
    }
    setMilestonesAdd(true);
}

void ContextFrame::setContextRaw(const QString &raw)
{
    const auto context = appContextFromRaw(raw);
    if (!context || *context == m_context)
        return;
    m_context = *context;
    emit routeChanged();
}

void ContextFrame::setTabRaw(const QString &raw)
{
    const auto tab = appTabFromRaw(raw);
    if (!tab || *tab == m_tab)
        return;
    m_tab = *tab;
    emit routeChanged();
}

} // namespace tarvelo
