#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class Clock;

/// The frame around a life context's view: its title row, its plus button and the requests
/// the plus button hands to the view. The view answers a request and sets it back to false;
/// the frame only ever sets requests to true. Context views see the frame only through this
/// type; the shell's `ContextModeModel` adds the routing on top.
class ContextFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw values of the context and tab shown (set once by the router).
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY routeChanged)
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY routeChanged)
    /// The title row: the context's title for the tab, and whether the plus button shows.
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(bool showsAddButton READ showsAddButton NOTIFY routeChanged)
    /// The milestones view should open its add sheet.
    Q_PROPERTY(bool milestonesAdd READ milestonesAdd WRITE setMilestonesAdd NOTIFY milestonesAddChanged)
    /// The view should open its entry for adding data on the day of calendarAddDate.
    Q_PROPERTY(bool calendarAddRequested READ calendarAddRequested WRITE setCalendarAddRequested NOTIFY calendarAddRequestedChanged)
    Q_PROPERTY(QDateTime calendarAddDate READ calendarAddDate WRITE setCalendarAddDate NOTIFY calendarAddDateChanged)

public:
    explicit ContextFrame(QObject *parent = nullptr);
    /// A frame reading the time from `clock` (tests).
    ContextFrame(AppContextID context, AppTab tab, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] AppContextID context() const { return m_context; }
    [[nodiscard]] AppTab tab() const { return m_tab; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool showsAddButton() const;
    [[nodiscard]] bool milestonesAdd() const { return m_milestonesAdd; }
    void setMilestonesAdd(bool value);
    [[nodiscard]] bool calendarAddRequested() const { return m_calendarAddRequested; }
    void setCalendarAddRequested(bool value);
    [[nodiscard]] const QDateTime &calendarAddDate() const { return m_calendarAddDate; }
    void setCalendarAddDate(const QDateTime &value);

    /// The plus button: milestones on its home and overview tabs asks for the add sheet;
    /// everywhere else it asks for an entry on the current moment's day.
    Q_INVOKABLE void requestAdd();

    /// Whether the title row of a context's tab carries the plus button.
    [[nodiscard]] static bool showsAddButton(AppContextID context, AppTab tab);

signals:
    void routeChanged();
    void milestonesAddChanged();
    void calendarAddRequestedChanged();
    void calendarAddDateChanged();

private:
    [[nodiscard]] QString contextRaw() const { return rawValue(m_context); }
    void setContextRaw(const QString &raw);
    [[nodiscard]] QString tabRaw() const { return rawValue(m_tab); }
    void setTabRaw(const QString &raw);

    const Clock &m_clock;
    AppContextID m_context = AppContextID::finance;
    AppTab m_tab = AppTab::home;
    bool m_milestonesAdd = false;
    bool m_calendarAddRequested = false;
    QDateTime m_calendarAddDate;
};

} // namespace tarvelo
