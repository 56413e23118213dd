#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace tarvelo {

/// The day sheet of a context screen: at most one open, for one day, filled by the screen when
/// it opens and again whenever the screen recomputes (a store change, a setting), closed when it
/// asks (`closeRequested`) or the store goes. The owner exposes it as a property notified by
/// `changed`; the screen's QML makes the sheet when the pointer comes and destroys it when it
/// goes. Closing announces the empty pointer before the sheet's view-model is deleted, so no
/// binding of the closing sheet reads a deleted one.
///
///     ContextDaySheet<CycleDaySheetModel> m_daySheet { this, &CycleViewModel::daySheetChanged,
///         [this](CycleDaySheetModel &sheet, const QDateTime &day) { sheet.setContent(...); } };
///     m_daySheet.open(day, m_env); // new CycleDaySheetModel(m_env, this), filled for the day
template <class Sheet>
class ContextDaySheet {
public:
    using Fill = std::function<void(Sheet &sheet, const QDateTime &day)>;

    /// `changed` is the owner's signal of the property reading `get()`; `fill` shows the day's
    /// current values in the sheet.
    template <class Owner>
    ContextDaySheet(Owner *owner, void (Owner::*changed)(), Fill fill)
        : m_owner(owner), m_changed([owner, changed] { (owner->*changed)(); }), m_fill(std::move(fill))
    {
    }
    ContextDaySheet(const ContextDaySheet &) = delete;
    ContextDaySheet &operator=(const ContextDaySheet &) = delete;

    /// The open sheet; null while none is open.
    [[nodiscard]] Sheet *get() const { return m_sheet; }
    /// The day the sheet shows (or last showed).
    [[nodiscard]] const QDateTime &day() const { return m_day; }

    /// Closes the open sheet, then opens a `Sheet` made from `args` followed by the owner as
    /// parent, for `day`, filled.
    template <class... Args> Sheet *open(const QDateTime &day, Args &&...args)
    {
        close();
        m_day = day;
        auto *sheet = new Sheet(std::forward<Args>(args)..., m_owner);
        m_sheet = sheet;
        QObject::connect(sheet, &Sheet::closeRequested, m_owner, [this, sheet] {
            if (m_sheet == sheet)
                close();
        });
        m_fill(*sheet, day);
        m_changed();
        return sheet;
    }
    /// Fills the open sheet again from what the screen holds now.
    void refresh()
    {
        if (m_sheet)
            m_fill(*m_sheet, m_day);
    }
    void close()
    {
        if (!m_sheet)
            return;
        Sheet *closing = m_sheet;
        m_sheet = nullptr;
        m_changed(); // the sheet lets go of it first
        closing->deleteLater();
    }

private:
    QObject *m_owner;
    std::function<void()> m_changed;
    Fill m_fill;
    QPointer<Sheet> m_sheet;
    QDateTime m_day;
};

} // namespace tarvelo
