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
    /// Field `index` of the form is `value` now through the editor's own doing (it follows what
    /// the store holds after a write of its own), not through the user's.
    void follow(qsizetype index, const QVariant &value)
    {
        if (index < m_form.size())
            m_form[index] = value;
    }
    /// The form differs from the one remembered (typing a value back undoes the change).
    [[nodiscard]] bool differs(const QVariantList &form) const { return form != m_form; }

    /// What a save writes onto its record once that record may have changed elsewhere since
    /// the form was remembered: each field the user changed in `mine` keeps the user's value,
    /// every other one takes the value in `theirs` (the form the record now gives).
    struct Rebased {
        QVariantList form;
        /// A field both changed, apart: the user's value goes over the other one.
        bool overrides = false;
    };
    [[nodiscard]] Rebased rebased(const QVariantList &mine, const QVariantList &theirs) const
    {
        Rebased out { theirs, false };
        for (qsizetype i = 0; i < mine.size() && i < theirs.size() && i < m_form.size(); ++i) {
            if (mine[i] == m_form[i])
                continue;
            out.overrides = out.overrides || (theirs[i] != m_form[i] && theirs[i] != mine[i]);
            out.form[i] = mine[i];
        }
        return out;
    }
    /// Puts the form onto the record as it is now: `load()` fills the form from that record and
    /// gives it, then `set(form)` puts back what the user changed. Whether a value of the user's
    /// went over another one, whose record is then to be kept.
    template <class Load, class Set> bool rebase(const QVariantList &mine, Load &&load, Set &&set) const
    {
        const Rebased out = rebased(mine, load());
        set(out.form);
        return out.overrides;
    }

private:
    QVariantList m_form;
};

} // namespace tarvelo
