#pragma once

#include "ui/screen/SheetSlot.h"

#include <QDateTime>

#include <functional>
#include <utility>

namespace tarvelo {

/// The day sheet of a context screen: a `SheetSlot` that remembers its day and fills the
/// sheet when it opens and again whenever the screen recomputes (a store change, a setting).
/// The owner exposes it as a property notified by `changed`; the screen's QML shows it with
/// a `SheetHost` bound to that property.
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
    ContextDaySheet(Owner *owner, void (Owner::*changed)(), Fill fill) : m_slot(owner, changed), m_fill(std::move(fill))
    {
    }

    /// The open sheet; null while none is open.
    [[nodiscard]] Sheet *get() const { return m_slot.get(); }
    /// The day the sheet shows (or last showed).
    [[nodiscard]] const QDateTime &day() const { return m_day; }

    /// Closes the open sheet, then opens a `Sheet` made from `args` followed by the owner as
    /// parent, for `day`, filled.
    template <class... Args> Sheet *open(const QDateTime &day, Args &&...args)
    {
        m_slot.close();
        m_day = day;
        auto *sheet = new Sheet(std::forward<Args>(args)..., nullptr);
        m_fill(*sheet, day); // filled before the screen sees it
        return m_slot.adopt(sheet);
    }
    /// Fills the open sheet again from what the screen holds now.
    void refresh()
    {
        if (Sheet *sheet = m_slot.get())
            m_fill(*sheet, m_day);
    }
    void close() { m_slot.close(); }

private:
    SheetSlot<Sheet> m_slot;
    Fill m_fill;
    QDateTime m_day;
};

} // namespace tarvelo
