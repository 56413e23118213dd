#pragma once

#include "backup/BackupError.h"
#include "backup/JsonTree.h"
#include "backup/SnapshotBool.h"
#include "backup/SnapshotInt.h"
#include "backup/SnapshotReadFailure.h"
#include "backup/SnapshotString.h"
#include "platform/Decimal.h"
#include "platform/store/ModelContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tarvelo {

class AppSettingsStore;
class Clock;

/// The JSON snapshot of every record: its shapes, writer, lenient reader, the backup file
/// and the restore that replaces the whole store. Stateless.
///
/// Every shape carries its record's identity under "id" and every stored property of the
/// record, so a write followed by a restore gives back the same store.
class BackupService {
public:
    BackupService() = delete;

    /// Snapshots larger than this are refused before parsing.
    static constexpr qsizetype maxSnapshotBytes = qsizetype(128) << 20;

    struct IncomeDTO {
        QString title {};
        SnapshotString amount { QStringLiteral("0") };
        SnapshotInt dayOfMonth { 1 };
        QString category {};
        QString recurrenceRaw = QStringLiteral("monthly");
        QDateTime anchorDate {};
        SnapshotBool isActive { true };
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const IncomeDTO &, const IncomeDTO &) = default;
    };
    struct ExpenseDTO {
        QString title {};
        SnapshotString amount { QStringLiteral("0") };
        SnapshotInt dayOfMonth { 1 };
        QString category {};
        QString recurrenceRaw = QStringLiteral("monthly");
        QDateTime anchorDate {};
        SnapshotBool isActive { true };
        SnapshotBool monthlyReserveEnabled { false };
        std::optional<SnapshotString> monthlyReserveAmount {};
        SnapshotString reservedAmount { QStringLiteral("0") };
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const ExpenseDTO &, const ExpenseDTO &) = default;
    };
    struct InstallmentDTO {
        QString title {};
        SnapshotString monthlyPayment { QStringLiteral("0") };
        SnapshotString totalAmount { QStringLiteral("0") };
        SnapshotString paidAmount { QStringLiteral("0") };
        QDateTime startDate {};
        QDateTime endDate {};
        SnapshotBool isActive { true };
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const InstallmentDTO &, const InstallmentDTO &) = default;
    };
    struct BudgetDTO {
        QString title {};
        SnapshotString totalAmount { QStringLiteral("0") };
        SnapshotString spentAmount { QStringLiteral("0") };
        QDateTime startDate {};
        QDateTime endDate {};
        QString category {};
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const BudgetDTO &, const BudgetDTO &) = default;
    };
    struct OneTimeDTO {
        QString title {};
        SnapshotString amount { QStringLiteral("0") };
        QDateTime date {};
        SnapshotBool isIncome { false };
        QString category {};
        QString note {};
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const OneTimeDTO &, const OneTimeDTO &) = default;
    };
    struct GoalDTO {
        QString title {};
        SnapshotString targetAmount { QStringLiteral("0") };
        SnapshotString savedAmount { QStringLiteral("0") };
        std::optional<QDateTime> targetDate {};
        std::optional<SnapshotString> plannedMonthly {};
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const GoalDTO &, const GoalDTO &) = default;
    };
    struct ShoppingDTO {
        QString name {};
        SnapshotInt quantity { 1 };
        std::optional<SnapshotString> unitPrice {};
        std::optional<SnapshotString> totalPrice {};
        SnapshotBool isPurchased { false };
        QString budgetCategory {};
        std::optional<QDateTime> purchasedAt {};
        std::optional<QDateTime> createdAt {};
        std::optional<QString> id {};
        friend bool operator==(const ShoppingDTO &, const ShoppingDTO &) = default;
    };
    struct SpendingDTO {
        QString title {};
        SnapshotString amount { QStringLiteral("0") };
        QDateTime date {};
        QString category {};
        std::optional<QString> budgetCategory {};
        SnapshotBool isPlanned { false };
        QString note {};
        QDateTime createdAt {}; ///< read as `date` when missing
        std::optional<QString> id {};
        friend bool operator==(const SpendingDTO &, const SpendingDTO &) = default;
    };
    struct ContextEntryDTO {
        QString contextRaw {};
        QDateTime date {};
        QString kind {};
        QString value {};
        QString note {};
        QDateTime createdAt {}; ///< read as `date` when missing
        std::optional<QString> id {};
        friend bool operator==(const ContextEntryDTO &, const ContextEntryDTO &) = default;
    };
    struct ImportantDateDTO {
        QString title {};
        QDateTime date {};
        QString emoji = QStringLiteral("⭐️");
        QDateTime createdAt {}; ///< read as `date` when missing
        QString reminderOffsetsRaw = QStringLiteral("1440,0");
        QString recurrenceRaw = QStringLiteral("yearly");
        SnapshotInt intervalYears { 1 };
        SnapshotBool isEnded { false };
        std::optional<QDateTime> endedAt {};
        QString linkedHolidayId {};
        std::optional<QString> id {};
        friend bool operator==(const ImportantDateDTO &, const ImportantDateDTO &) = default;
    };
    struct NoteEventDTO {
        QString title {};
        QDateTime date {};
        QString note {};
        QString emoji = QStringLiteral("📝");
        SnapshotBool isReminder { false };
        QDateTime createdAt {}; ///< read as `date` when missing
        SnapshotBool isYearly { false };
        QString holidayId {};
        SnapshotBool linkedToMilestones { false };
        std::optional<QString> id {};
        friend bool operator==(const NoteEventDTO &, const NoteEventDTO &) = default;
    };

    /// The whole snapshot. The last four arrays may be absent after reading (older writers).
    struct Snapshot {
        QDateTime exportedAt {};
        std::vector<IncomeDTO> incomes {};
        std::vector<ExpenseDTO> expenses {};
        std::vector<InstallmentDTO> installments {};
        std::vector<BudgetDTO> budgets {};
        std::vector<OneTimeDTO> oneTime {};
        std::vector<GoalDTO> goals {};
        std::vector<ShoppingDTO> shopping {};
        std::optional<std::vector<SpendingDTO>> spending {};
        std::optional<std::vector<ContextEntryDTO>> contextEntries {};
        std::optional<std::vector<ImportantDateDTO>> importantDates {};
        std::optional<std::vector<NoteEventDTO>> noteEvents {};
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    // Format

    /// The snapshot text of an amount: plain, at most ten fraction digits (half to even).
    static QString amountText(const Decimal &amount);
    /// Milliseconds since 1970 UTC, truncated toward zero.
    static qint64 encodeDate(const QDateTime &date);
    /// The lenient date rule: milliseconds as a number or digit text, or one of four
    /// ISO-style notations. Fails for null, other types, unknown notations and dates outside
    /// the years 1...9999.
    static std::variant<QDateTime, SnapshotReadFailure> decodeDate(JsonTree::Node value);
    /// The amount rule of the restore: "," read as ".", plain notation, anything unreadable is 0.
    static Decimal parseAmount(const QString &text);
    /// The backup error of a reading failure.
    static BackupError makeDecodeError(const SnapshotReadFailure &failure);
    /// The backup error of any other failure, carrying its description.
    static BackupError makeDecodeError(const std::exception &error);

    /// Reads snapshot bytes leniently; `clock` dates a missing `exportedAt`.
    static std::variant<Snapshot, SnapshotReadFailure> readSnapshot(const QByteArray &bytes, const Clock &clock);
    /// Reads snapshot bytes; throws BackupError when they do not decode.
    static Snapshot decodeSnapshot(const QByteArray &bytes, const Clock &clock);
    /// Compact JSON, keys sorted, absent fields left out.
    static QByteArray encodeSnapshot(const Snapshot &snapshot);

    // Writer and backup file

    /// Every record of the context, in fetch order, dated by `clock`.
    static Snapshot makeSnapshot(const ModelContext &context, const Clock &clock);
    /// The snapshot bytes of the whole store: the backup file's content and the sync payload.
    static QByteArray makeSnapshotData(const ModelContext &context, const Clock &clock);

    static QString backupFileName() { return QStringLiteral("tarvelo-backup.json"); }
    /// Writes "tarvelo-backup.json" atomically, readable by the owner only, into `folder` (empty:
    /// the user's documents folder), then stores the time in the settings' last-backup date.
    /// Returns the file's path. Throws BackupFileError; a failed write keeps the previous
    /// file and date.
    static QString writeBackupFile(const ModelContext &context, const Clock &clock, AppSettingsStore &settings,
                                   const QString &folder = {});

    // Restore

    /// One new record per transfer record, in snapshot order, each with the identity it asks
    /// for. Nothing is inserted.
    static std::vector<ModelContext::Replacement> makeRecords(const Snapshot &snapshot, const Clock &clock);
    /// Replaces every stored record by the snapshot's, in one transaction: on any failure the
    /// store keeps its content. Throws StoreError.
    static void replaceAllData(ModelContext &context, const Snapshot &snapshot, const Clock &clock);
    /// Decodes the bytes, then replaces the store with them. Throws BackupError before
    /// touching anything when they do not decode, StoreError when the store fails.
    static void restore(const QByteArray &bytes, ModelContext &context, const Clock &clock);
};

} // namespace tarvelo
