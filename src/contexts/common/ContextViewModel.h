#pragma once

#include "contexts/common/ContextFrame.h"
#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "ui/screen/StoreViewModel.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class ContextMonthCalendarModel;

/// The base of a life context's view-model: the tab it shows, the frame whose plus button
/// asks it for a new entry, and the month calendar of its calendar tab. It declares to the
/// frame what the plus button does on each tab and answers the frame's requests; a chevron
/// step of the calendar becomes the shown month and goes back to the calendar aligned, a day
/// tap opens the day. Nothing is watched or computed until the store comes.
class ContextViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the context view-models")
    Q_MOC_INCLUDE("contexts/common/ContextMonthCalendarModel.h")
    /// The tab shown, by raw value.
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY tabChanged)
    /// The frame whose plus button asks for a new entry.
    Q_PROPERTY(tarvelo::ContextFrame *frame READ frame WRITE setFrame NOTIFY frameChanged)
    /// What the tab shows: "home", "calendar", "overview" or "other".
    Q_PROPERTY(QString content READ content NOTIFY tabChanged)
    /// A day of the month the calendar shows.
    Q_PROPERTY(QDateTime calendarMonth READ calendarMonth NOTIFY calendarMonthChanged)
    /// The month calendar of the calendar tab; the screen feeds it the marks.
    Q_PROPERTY(tarvelo::ContextMonthCalendarModel *calendar READ calendar CONSTANT)

public:
    ~ContextViewModel() override;

    [[nodiscard]] AppTab tab() const { return m_tab; }
    [[nodiscard]] QString tabRaw() const { return rawValue(m_tab); }
    void setTabRaw(const QString &raw);
    [[nodiscard]] ContextFrame *frame() const { return m_frame; }
    /// Declares the plus button to `frame` and answers its requests from now on; a request
    /// raised before is stale and set back unanswered.
    void setFrame(ContextFrame *frame);
    [[nodiscard]] QString content() const;
    [[nodiscard]] const QDateTime &calendarMonth() const { return m_calendarMonth; }
    [[nodiscard]] ContextMonthCalendarModel *calendar() const { return m_calendar; }
    /// The day the view last opened or added on (the frame's add date).
    [[nodiscard]] const QDateTime &calendarAddDate() const { return m_calendarAddDate; }

    /// The calendar shows the month of `month`, and is handed it back to align on.
    Q_INVOKABLE void showMonth(const QDateTime &month);
    /// A tap on a calendar day: the add date becomes the day, then the view opens it.
    Q_INVOKABLE void openDay(const QDateTime &day);

signals:
    void tabChanged();
    void frameChanged();
    void calendarMonthChanged();

protected:
    /// `actions`: what the frame's plus button does on each tab of this context.
    ContextViewModel(const ScreenEnvironment &env, std::vector<RecordKind> kinds, AppContextID context, AppTab tab,
                     ContextFrame *frame, const ContextAddActions &actions, QObject *parent);

    /// The plus button asked for a new entry on `day` (the current moment for a new record);
    /// the request is already set back and the add date is `day`.
    virtual void addRequested(const QDateTime &day) = 0;
    /// A calendar day was tapped; the add date is `day`.
    virtual void dayOpened(const QDateTime &day) = 0;
    /// The calendar moved to another month.
    virtual void monthShown() { recompute(); }

    /// The add date becomes `day`, the frame's too.
    void setCalendarAddDate(const QDateTime &day);

private:
    void answerFrame();

    AppTab m_tab;
    ContextAddActions m_addActions;
    QPointer<ContextFrame> m_frame;
    QDateTime m_calendarMonth;
    QDateTime m_calendarAddDate;
    ContextMonthCalendarModel *m_calendar;
};

} // namespace tarvelo
