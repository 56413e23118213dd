#pragma once

#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <new>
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

/// The 128 bits of an identity's hex part; the class name comes from the record's kind.
struct RecordUuid {
    quint64 high = 0;
    quint64 low = 0;

    /// Reads exactly 32 lower-case hex digits.
    static std::optional<RecordUuid> fromHex(QStringView hex);
    static std::optional<RecordUuid> fromHex(QByteArrayView hex);
    /// A fresh random value.
    static RecordUuid random();
    /// The 32 lower-case hex digits.
    [[nodiscard]] QString toHex() const;

    friend bool operator==(const RecordUuid &, const RecordUuid &) = default;
    friend std::size_t qHash(const RecordUuid &u, std::size_t seed) noexcept { return qHashMulti(seed, u.high, u.low); }
};

/// Base of every persistent record: identity, owning context, change reporting.
///
/// Subclasses keep typed members and declare them, in order, in their EntitySpec; the
/// store reads and writes them through that table. A setter stores the value unchanged and
/// tells the owning context which field changed, so the record is saved at the end of the
/// turn. Records are plain objects, not QObjects: a household holds a hundred thousand of
/// them, and screens follow the context's per-kind change signal, never one record.
class Record {
public:
    virtual ~Record();
    /// A record a load read shares a block of memory with its neighbours: deleting it runs its
    /// destructor and hands its place back to the block, which is freed with its last record.
    static void operator delete(Record *record, std::destroying_delete_t);
    /// Frees a record made by `new` whose constructor threw.
    static void operator delete(void *memory) { ::operator delete(memory); }
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    /// "<ClassName>/<32 hex digits>": stable from insertion on, never reused. Empty before insertion.
    [[nodiscard]] QString identity() const;
    [[nodiscard]] virtual RecordKind recordKind() const = 0;
    [[nodiscard]] virtual const EntitySpec &entitySpec() const = 0;
    /// The context the record lives in; null before insertion and after deletion.
    [[nodiscard]] ModelContext *context() const { return m_context; }
    [[nodiscard]] bool isDeleted() const { return m_deleted; }
    /// Tells this record object apart from every other one its context ever held, a later
    /// record under the same identity (a pull's replacement) included; 0 before insertion.
    [[nodiscard]] quint64 serial() const { return m_serial; }

protected:
    Record() = default;
    template <class T> void assign(T &member, T value, int field)
    {
        touching();
        member = std::move(value);
        touched(field);
    }
    // Texts go through the context's pool, so the many records repeating one share its buffer.
    void assign(QString &member, QString value, int field);
    void assign(std::optional<QString> &member, std::optional<QString> value, int field);

private:
    friend class ModelContext;
    friend class RecordBlocks;
    friend class IdentityMap;
    friend class StoreCopy;
    friend class SavedRecords;
    /// Before a field changes: the watches keep what the record held until then.
    void touching();
    void touched(int field);

    RecordUuid m_uuid;
    ModelContext *m_context = nullptr;
    quint64 m_serial = 0;
    bool m_deleted = false;
    bool m_inBlock = false; ///< placed by a load, see operator delete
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
