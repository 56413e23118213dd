#pragma once

#include <QVariantList>

#include <utility>

namespace tarvelo {

/// What an editor's form held when it opened, so the editor can tell whether the user changed
/// anything: its sheet then asks "Отменить изменения?" before a press beside it drops them.
/// The form is the list of the values the user can edit, in a fixed order.
///
///   QVariantList form() const { return { m_title, m_amountText, m_category }; }
///   m_baseline.take(form());                      // last in the constructor
///   bool hasChanges() const { return m_baseline.differs(form()); }  // NOTIFY changed
///
/// A save of a stored record the user did not change writes nothing: the record stays as it
/// was stored, to the byte, also where the form shows it otherwise (blanks around a title, a
/// rule this build does not know, an order of its own).
///
///   if (record && !hasChanges()) { emit closeRequested(); return true; }
class EditorBaseline {
public:
    /// Remembers the form as it is now.
    void take(QVariantList form) { m_form = std::move(form); }
    /// The form differs from the one remembered (typing a value back undoes the change).
    [[nodiscard]] bool differs(const QVariantList &form) const { return form != m_form; }

private:
    QVariantList m_form;
};

} // namespace tarvelo
