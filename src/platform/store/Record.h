#pragma once

#include "platform/Decimal.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace tarvelo {

class ModelContext;
struct EntitySpec;

/// The eleven kinds of record, in schema order.
enum class RecordKind : int {
    Income,
    FixedExpense,
    FlexibleBudget,
    OneTimeTransaction,
    SavingsGoal,
    ShoppingItem,
    InstallmentPlan,
    SpendingRecord,
    ImportantDate,
    ContextEntry,
    NoteEvent,
};
inline constexpr int recordKindCount = 11;

/// A stored value as the store sees it: absent, or one of the column types.
using FieldValue = std::variant<std::monostate, bool, qint64, QString, Decimal, QDateTime>;

/// Base of every persistent record: identity, owning context, change reporting.
///
/// Subclasses keep typed members and declare them, in order, in their EntitySpec; the
/// store reads and writes them through that table. A setter stores the value unchanged,
/// marks the record dirty for the next save and emits `fieldChanged` with the field's index.
class Record : public QObject {
    Q_OBJECT
public:
    ~Record() override;

    /// "<ClassName>/<32 hex digits>": stable from insertion on, never reused. Empty before insertion.
    [[nodiscard]] const QString &identity() const { return m_identity; }
    [[nodiscard]] virtual RecordKind recordKind() const = 0;
    [[nodiscard]] virtual const EntitySpec &entitySpec() const = 0;
    /// The context the record lives in; null before insertion and after deletion.
    [[nodiscard]] ModelContext *context() const { return m_context; }
    [[nodiscard]] bool isDeleted() const { return m_deleted; }

signals:
    /// A stored property was assigned; `field` is its index in the entity's field table.
    void fieldChanged(int field);

protected:
    explicit Record(QObject *parent = nullptr) : QObject(parent) {}
    template <class T> void assign(T &member, T value, int field)
    {
        member = std::move(value);
        touched(field);
    }

private:
    friend class ModelContext;
    void touched(int field);

    QString m_identity;
    ModelContext *m_context = nullptr;
    bool m_deleted = false;
};

/// Declares a stored property: a typed member, its getter and its setter.
#define TARVELO_FIELD(Index, Type, name, setter)                                                \
public:                                                                                          \
    [[nodiscard]] const Type &name() const { return m_##name; }                                \
    void setter(Type value) { assign(m_##name, std::move(value), Index); }                     \
                                                                                                 \
private:                                                                                         \
    Type m_##name {};                                                                            \
    friend struct EntitySpecBuilder;                                                             \
                                                                                                 \
public:

} // namespace tarvelo
