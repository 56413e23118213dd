#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace tarvelo {

/// What every `SheetSlot` shares; not used on its own.
class SheetSlotBase {
public:
    SheetSlotBase(const SheetSlotBase &) = delete;
    SheetSlotBase &operator=(const SheetSlotBase &) = delete;
    ~SheetSlotBase();

    /// A sheet is open.
    [[nodiscard]] bool isOpen() const { return !m_sheet.isNull(); }
    /// Lets go of the open sheet: announces the change first, so the screen destroys the
    /// sheet while its view-model is still there, then deletes the view-model later.
    void close();

protected:
    SheetSlotBase(QObject *owner, std::function<void()> changed);
    /// Shows `sheet`, owned by the owner from now on; the slot must be empty.
    void show(QObject *sheet, QMetaObject::Connection closeRequest);
    [[nodiscard]] QObject *current() const { return m_sheet; }
    [[nodiscard]] QObject *owner() const { return m_owner; }

private:
    QObject *m_owner;
    std::function<void()> m_changed;
    QPointer<QObject> m_sheet;
    QMetaObject::Connection m_closeRequest;
};

/// The one sheet a view-model has open in one place (an editor, a day sheet): the sheet's
/// own view-model, of type `T` or one derived from it, owned by the screen's view-model.
/// The owner exposes it as a property notified by `changed`, and the screen's QML shows it
/// with a `SheetHost` bound to that property. Opening closes the sheet open before; the
/// sheet's `closeRequested` signal closes it.
///
///     SheetSlot<SpendTodayViewModel> m_editor { this, &HomeViewModel::editorChanged };
///     m_editor.open(m_env, identity, m_env.now()); // new SpendTodayViewModel(..., this)
template <class T> class SheetSlot : public SheetSlotBase {
public:
    /// `changed` is the owner's signal that notifies the property reading `get()`.
    template <class Owner>
    SheetSlot(Owner *owner, void (Owner::*changed)())
        : SheetSlotBase(owner, [owner, changed] { (owner->*changed)(); })
    {
    }

    /// The open sheet's view-model, or null.
    [[nodiscard]] T *get() const { return isOpen() ? m_typed : nullptr; }
    /// The open sheet's view-model when it is a `U`, else null.
    template <class U> [[nodiscard]] U *as() const { return qobject_cast<U *>(current()); }

    /// Closes the open sheet, then opens a `U` made from `args` followed by the owner as parent.
    template <class U = T, class... Args> U *open(Args &&...args)
    {
        close();
        return adopt(new U(std::forward<Args>(args)..., owner()));
    }
    /// Closes the open sheet, then opens `sheet`, made by the caller; the owner adopts it.
    template <class U> U *adopt(U *sheet)
    {
        static_assert(std::is_base_of_v<T, U>, "the slot holds T and what derives from it");
        close();
        sheet->setParent(owner());
        // Only a request of the sheet open now closes the slot.
        const QMetaObject::Connection request = QObject::connect(sheet, &U::closeRequested, sheet, [this, sheet] {
            if (current() == sheet)
                close();
        });
        m_typed = sheet;
        show(sheet, request);
        return sheet;
    }

private:
    T *m_typed = nullptr; // kept typed, so that get() compiles where T is only declared
};

} // namespace tarvelo
