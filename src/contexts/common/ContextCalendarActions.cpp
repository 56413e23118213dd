/*
 * Keeps a context screen's displayed month and the open state of its day sheet in step with the
 * frame and the month calendar. The sheet opens in two ways: a day tap on a calendar passed to
 * drive(), or an add request from the frame set with setFrame(). The frame is held weakly, so it
 * is checked before each use.
 */
#include "contexts/common/ContextCalendarActions.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"

namespace tarvelo {

ContextCalendarActions::ContextCalendarActions(const QDateTime &month, QObject *parent)
    : QObject(parent), m_calendarMonth(month)
{
}

void ContextCalendarActions::setShowingCalendarAdd(bool showing)
{
    if (showing == m_showingCalendarAdd)
        return;
    m_showingCalendarAdd = showing;
    emit showingCalendarAddChanged();
}

void ContextCalendarActions::setFrame(ContextFrame *frame)
{
    if (frame == m_frame)
        return;
    disconnect(m_frameConnection);
    m_frame = frame;
    if (!frame)
        return;
    m_frameConnection = connect(frame, &ContextFrame::calendarAddRequestedChanged, this,
                                [this] { acceptContextAddRequest(m_frame && m_frame->calendarAddRequested()); });
    // A request raised before the connection existed sends no further signal, so it is picked up
    // here.
    if (frame->calendarAddRequested())
        acceptContextAddRequest(true);
}

void ContextCalendarActions::drive(ContextMonthCalendarModel *calendar)
{
    calendar->setMonth(m_calendarMonth);
    connect(calendar, &ContextMonthCalendarModel::monthStepped, this,
            &ContextCalendarActions::setDisplayedCalendarMonth);
    connect(calendar, &ContextMonthCalendarModel::dayTapped, this, &ContextCalendarActions::openContextDaySheet);
    // A chevron step comes back to the calendar through this connection; the equality check in
    // setDisplayedCalendarMonth() ends the round trip. Each call of drive() adds connections, so
    // call it once per calendar.
    connect(this, &ContextCalendarActions::calendarMonthChanged, calendar,
            [this, calendar] { calendar->setMonth(m_calendarMonth); });
    calendar->setTappable(true);
}

void ContextCalendarActions::setDisplayedCalendarMonth(const QDateTime &month)
{
    if (month == m_calendarMonth)
        return;
    m_calendarMonth = month;
    emit calendarMonthChanged();
}

void ContextCalendarActions::openContextDaySheet(const QDateTime &day)
{
    // The date goes first, so whatever reacts to the sheet opening reads the tapped day.
    if (m_frame)
        m_frame->setCalendarAddDate(day);
    setShowingCalendarAdd(true);
}

void ContextCalendarActions::acceptContextAddRequest(bool requested)
{
    if (!requested)
        return;
    setShowingCalendarAdd(true);
    // Lowering the request re-enters this method with false, which returns at the top. Left
    // raised, the next press would change nothing in the frame and send no signal.
    if (m_frame)
        m_frame->setCalendarAddRequested(false);
}

} // namespace tarvelo
