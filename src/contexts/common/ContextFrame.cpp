/*
 * Holds the route of a context's view and turns a press of the plus button into a request flag the
 * view answers. The action comes from the view's declared table, or from a default until one is
 * declared. Setters signal only real changes, so a flag must be lowered before the same request
 * can be signalled again.
 */
#include "contexts/common/ContextFrame.h"

#include "platform/Clock.h"

namespace tarvelo {

ContextAddActions::ContextAddActions(std::initializer_list<std::pair<AppTab, ContextAddAction>> tabs)
{
    m_actions.fill(ContextAddAction::none);
    // The tab's enum value is the array index, so it must stay below the size of allAppTabs. If a
    // tab is listed twice, the later entry wins.
    for (const auto &[tab, action] : tabs)
        m_actions[std::size_t(tab)] = action;
}

ContextAddActions ContextAddActions::standard()
{
    return { { AppTab::calendar, ContextAddAction::dayEntry } };
}

ContextAddAction ContextAddActions::on(AppTab tab) const
{
    return m_actions[std::size_t(tab)];
}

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

ContextAddAction ContextFrame::addAction() const
{
    if (m_declared)
        return m_declared->on(m_tab);
    return m_context == AppContextID::finance ? ContextAddAction::none : ContextAddActions::standard().on(m_tab);
}

void ContextFrame::setAddActions(const ContextAddActions &actions)
{
    // Only the button's visibility is compared: going from dayEntry to newRecord sends no signal,
    // while going from none to either does.
    const bool showed = showsAddButton();
    m_declared = actions;
    if (showsAddButton() != showed)
        emit addActionChanged();
}

void ContextFrame::setAddRequested(bool value)
{
    if (value == m_addRequested)
        return;
    m_addRequested = value;
    emit addRequestedChanged();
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
    if (addAction() == ContextAddAction::newRecord) {
        setAddRequested(true);
        return;
    }
    // The date first, so a view reacting to the request reads the new day.
    setCalendarAddDate(m_clock.now());
    setCalendarAddRequested(true);
}

void ContextFrame::setContextRaw(const QString &raw)
{
    const auto context = appContextFromRaw(raw);
    // An unknown raw value leaves the current context in place.
    if (!context || *context == m_context)
        return;
    m_context = *context;
    emit routeChanged();
    // The action depends on context and tab, so it is announced with the route, even if the result
    // happens to be the same.
    emit addActionChanged();
}

void ContextFrame::setTabRaw(const QString &raw)
{
    const auto tab = appTabFromRaw(raw);
    if (!tab || *tab == m_tab)
        return;
    m_tab = *tab;
    emit routeChanged();
    emit addActionChanged();
}

} // namespace tarvelo
