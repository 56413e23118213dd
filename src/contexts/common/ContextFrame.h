#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tarvelo {

class Clock;

/// What a context's plus button asks its view for on one tab.
enum class ContextAddAction {
    none,      ///< no plus button on the tab
    dayEntry,  ///< the view's entry for the current moment's day (`calendarAddRequested`)
    newRecord, ///< the view's editor of a new record (`addRequested`)
};

/// What a context's plus button does, tab by tab. A context view declares its own; a tab it
/// does not name shows no plus button.
class ContextAddActions {
public:
    ContextAddActions(std::initializer_list<std::pair<AppTab, ContextAddAction>> tabs);
    /// Every context's unless its view declares otherwise: the calendar tab adds an entry on
    /// the current day.
    [[nodiscard]] static ContextAddActions standard();

    [[nodiscard]] ContextAddAction on(AppTab tab) const;

private:
    std::array<ContextAddAction, allAppTabs.size()> m_actions {};
};

/// The frame around a life context's view: its title row, its plus button and the requests
/// the plus button hands to the view. What the button does on the tab is the view's
/// declaration (until a view declares one, the standard one). The view answers a request and
/// sets it back to false; the frame only ever sets requests to true. Context views see the
/// frame only through this type; the shell's `ContextModeModel` adds the routing on top.
class ContextFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw values of the context and tab shown (set once by the router).
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY routeChanged)
    Q_PROPERTY(QString tab READ tabRaw WRITE setTabRaw NOTIFY routeChanged)
    /// The title row: the context's title for the tab, and whether the plus button shows.
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(bool showsAddButton READ showsAddButton NOTIFY addActionChanged)
    /// The view should open its editor of a new record.
    Q_PROPERTY(bool addRequested READ addRequested WRITE setAddRequested NOTIFY addRequestedChanged)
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
    /// What the plus button does on the tab: the view's declaration, else the standard one
    /// (finance, which never reaches the frame, has none).
    [[nodiscard]] ContextAddAction addAction() const;
    /// The view's declaration, tab by tab.
    void setAddActions(const ContextAddActions &actions);
    [[nodiscard]] bool showsAddButton() const { return addAction() != ContextAddAction::none; }
    [[nodiscard]] bool addRequested() const { return m_addRequested; }
    void setAddRequested(bool value);
    [[nodiscard]] bool calendarAddRequested() const { return m_calendarAddRequested; }
    void setCalendarAddRequested(bool value);
    [[nodiscard]] const QDateTime &calendarAddDate() const { return m_calendarAddDate; }
    void setCalendarAddDate(const QDateTime &value);

    /// The plus button: the editor of a new record where the view declared one; anywhere else
    /// an entry on the current moment's day.
    Q_INVOKABLE void requestAdd();

signals:
    void routeChanged();
    void addActionChanged();
    void addRequestedChanged();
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
    std::optional<ContextAddActions> m_declared;
    bool m_addRequested = false;
    bool m_calendarAddRequested = false;
    QDateTime m_calendarAddDate;
};

} // namespace tarvelo
