#include "contexts/common/ContextViewModel.h"

namespace tarvelo {

ContextViewModel::ContextViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, AppTab tab,
                                   ContextFrame *frame, FrameRequests requests, QObject *parent)
    : StoreViewModel(env, std::move(kinds), parent, WithoutStore::idle), m_tab(tab), m_requests(requests)
{
    setFrame(frame);
}

ContextViewModel::~ContextViewModel() = default;

void ContextViewModel::setTabRaw(const QString &raw)
{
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
        if (m_requests == FrameRequests::calendarAddAndMilestones)
            connect(m_frame, &ContextFrame::milestonesAddChanged, this, &ContextViewModel::answerFrame);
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

void ContextViewModel::answerFrame()
{
    if (!m_frame)
        return;
    // Changes back to false are the view's own answers.
    if (m_requests == FrameRequests::calendarAddAndMilestones && m_frame->milestonesAdd()) {
        m_frame->setMilestonesAdd(false);
        const QDateTime now = m_env.now();
        m_frame->setCalendarAddDate(now);
        addRequested(now);
    }
    if (m_frame && m_frame->calendarAddRequested()) {
        m_frame->setCalendarAddRequested(false);
        addRequested(m_frame->calendarAddDate());
    }
}

} // namespace tarvelo
