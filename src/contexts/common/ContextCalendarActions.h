#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class ContextFrame;
class ContextMonthCalendarModel;

/// The calendar tab's part of a context screen: the month it shows and whether its day sheet
/// is open, with the three actions every context screen shares. A screen's view-model owns one,
/// hands it the frame, and lets it drive the screen's month calendar.
class ContextCalendarActions : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

    /// The month the screen's calendar shows (any moment of it).
    Q_PROPERTY(QDateTime calendarMonth READ calendarMonth WRITE setDisplayedCalendarMonth NOTIFY calendarMonthChanged)
    /// The screen's day sheet is open for the frame's add date.
    Q_PROPERTY(bool showingCalendarAdd READ showingCalendarAdd WRITE setShowingCalendarAdd NOTIFY showingCalendarAddChanged)

public:
    /// Starts on the month of `month`.
    explicit ContextCalendarActions(const QDateTime &month, QObject *parent = nullptr);

    [[nodiscard]] const QDateTime &calendarMonth() const { return m_calendarMonth; }
    [[nodiscard]] bool showingCalendarAdd() const { return m_showingCalendarAdd; }
    /// Closing the sheet sets it back to false.
    void setShowingCalendarAdd(bool showing);
    [[nodiscard]] ContextFrame *frame() const { return m_frame; }

    /// The frame whose plus button and add date the screen answers; a pending add request is
    /// answered at once.
    void setFrame(ContextFrame *frame);
    /// Feeds `calendar` the displayed month and takes its chevron steps and day taps.
    void drive(ContextMonthCalendarModel *calendar);

    /// A chevron step of the calendar: the screen shows that month.
    void setDisplayedCalendarMonth(const QDateTime &month);
    /// A day tap: the frame's add date becomes the day, then the day sheet opens.
    void openContextDaySheet(const QDateTime &day);
    /// The frame's add request changed: a raised one opens the day sheet and is lowered again.
    void acceptContextAddRequest(bool requested);

signals:
    void calendarMonthChanged();
    void showingCalendarAddChanged();

private:
    QDateTime m_calendarMonth;
    bool m_showingCalendarAdd = false;
    QPointer<ContextFrame> m_frame;
    QMetaObject::Connection m_frameConnection;
};

} // namespace tarvelo
