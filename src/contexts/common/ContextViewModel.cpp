/*
 * Links a context's tab, its frame's plus button and its month calendar, and passes requests on to
 * a derived class through addRequested, dayOpened and monthShown. A chevron step arrives as
 * monthStepped, becomes the shown month and goes back through setMonth; a day tap or an answered
 * plus press first updates the add date, here and in the frame. The constructor sets up the
 * calendar before connecting to it and takes the frame last.
 */
#include "contexts/common/ContextViewModel.h"

#include "contexts/common/ContextMonthCalendarModel.h"

namespace tarvelo {

ContextViewModel::ContextViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, AppContextID context,
                                   AppTab tab, ContextFrame *frame, const ContextAddActions &actions,
                                   QObject *parent)
    : StoreViewModel(env, std::move(kinds), parent, WithoutStore::idle), m_tab(tab), m_addActions(actions),
      m_calendarMonth(env.now()), m_calendarAddDate(env.now()),
      m_calendar(new ContextMonthCalendarModel(env, context, this))
{
    m_calendar->setMonth(m_calendarMonth);
    m_calendar->setTappable(true);
    connect(m_calendar, &ContextMonthCalendarModel::monthStepped, this, &ContextViewModel::showMonth);
    connect(m_calendar, &ContextMonthCalendarModel::dayTapped, this, &ContextViewModel::openDay);
    setFrame(frame);
}

ContextViewModel::~ContextViewModel() = default;

void ContextViewModel::setTabRaw(const QString &raw)
{
    // An unknown raw value falls back to home instead of keeping the current tab.
    const AppTab tab = appTabFromRaw(raw).value_or(AppTab::home);
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void ContextViewModel::setFrame(ContextFrame *frame)
{
    if (frame == m_frame)
        return;
    if (m_frame)
        disconnect(m_frame, nullptr, this, nullptr);
    m_frame = frame;
    if (m_frame) {
        m_frame->setAddActions(m_addActions);
        // Raised before this view was there to hear it: nobody asked this view.
        m_frame->setAddRequested(false);
        m_frame->setCalendarAddRequested(false);
        // Connected only after the flags are down, so clearing them does not call answerFrame. The
        // constructor comes through here too, when a derived class's addRequested cannot run yet.
        connect(m_frame, &ContextFrame::addRequestedChanged, this, &ContextViewModel::answerFrame);
        connect(m_frame, &ContextFrame::calendarAddRequestedChanged, this, &ContextViewModel::answerFrame);
    }
    emit frameChanged();
}

QString ContextViewModel::content() const
{
    switch (m_tab) {
    case AppTab::home: return QStringLiteral("home");
    case AppTab::calendar: return QStringLiteral("calendar");
    case AppTab::overview: return QStringLiteral("overview");
    default: return QStringLiteral("other");
    }
}

void ContextViewModel::setCalendarAddDate(const QDateTime &day)
{
    m_calendarAddDate = day;
    if (m_frame)
        m_frame->setCalendarAddDate(day);
}

void ContextViewModel::showMonth(const QDateTime &month)
{
    if (!month.isValid() || month == m_calendarMonth)
        return;
    m_calendarMonth = month;
    // setMonth does not emit monthStepped, so this cannot loop. monthShown runs last and finds the
    // calendar already aligned, with 15 April turned into the first of April.
    m_calendar->setMonth(month);
    emit calendarMonthChanged();
    monthShown();
}

void ContextViewModel::openDay(const QDateTime &day)
{
    if (!day.isValid())
        return;
    setCalendarAddDate(day);
    dayOpened(day);
}

void ContextViewModel::answerFrame()
{
    if (!m_frame)
        return;
    // Changes back to false are the view's own answers; a new record is asked for only
    // where this view declared one.
    if (m_frame->addRequested() && m_addActions.on(m_frame->tab()) == ContextAddAction::newRecord) {
        // The flag goes down before addRequested, so a nested call does not answer the same
        // request twice.
        m_frame->setAddRequested(false);
        setCalendarAddDate(m_env.now());
        addRequested(m_calendarAddDate);
    }
    // The frame is checked again because addRequested runs derived code, after which the guarded
    // pointer may be null.
    if (m_frame && m_frame->calendarAddRequested()) {
        m_frame->setCalendarAddRequested(false);
        setCalendarAddDate(m_frame->calendarAddDate());
        addRequested(m_calendarAddDate);
    }
}

} // namespace tarvelo
