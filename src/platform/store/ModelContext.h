#pragma once

#include "platform/Calendar.h"
#include "platform/store/EntitySpec.h"
#include "platform/store/IdentityMap.h"
#include "platform/store/InstantColumn.h"
#include "platform/store/Record.h"
#include "platform/store/RecordSource.h"
#include "platform/store/TextPool.h"

#include <QHash>
#include <QObject>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvelo {

class RecordBlocks;

/// A failure of the object store, with a message fit for the user or the log.
class StoreError : public std::runtime_error {
public:
    /// What went wrong, where the store can tell: a start that cannot go on says it in words
    /// of its own.
    enum class Cause {
        Other,
        ReadOnly,  ///< the store file may not be written
        DiskFull,  ///< the disk holding it has no room
        Damaged,   ///< its pages or rows are damaged
        NotAStore, ///< something else is in its place: not a file, or not this application's
    };

    /// `code` is SQLite's extended result code and `systemError` the errno of the system call
    /// it failed on, when SQLite failed; 0 when not.
    explicit StoreError(const QString &message, Cause cause = Cause::Other, int code = 0, int systemError = 0)
        : std::runtime_error(message.toStdString()), m_cause(cause), m_code(code), m_systemError(systemError)
    {
    }
    /// The English reason, for the log.
    [[nodiscard]] QString message() const { return QString::fromStdString(what()); }
    [[nodiscard]] Cause cause() const { return m_cause; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] int systemError() const { return m_systemError; }

private:
    Cause m_cause;
    int m_code;
    int m_systemError;
};

/// The main context of the object store: every record, loaded once, in an identity map.
///
/// Records are owned by the context from insertion on. Changes (insertions, deletions and
/// property assignments) are saved together in one SQLite transaction at the end of the
/// event-loop turn, and `recordsChanged` is emitted once per changed kind in that turn.
class ModelContext : public QObject {
    Q_OBJECT
public:
    /// A record to put in by `replaceAll`, with the identity it should keep when possible.
    struct Replacement {
        std::unique_ptr<Record> record;
        QString identity; ///< used when well formed for its class and not yet taken; else a fresh one
    };
    class ReplacementFeed;
    /// Makes the records of a replacement on a thread of its own, handing them to `feed` as
    /// they are made; throws to abandon the replacement.
    using ReplacementProducer = std::function<void(ReplacementFeed &feed)>;
    /// Decides whether write statement `index` (or the commit, when `commit`) fails: a test seam.
    using FaultHook = std::function<bool(int index, bool commit)>;

    /// Opens the store file, creating it (and its folder) owner-only when missing. Throws
    /// StoreError when the file cannot be opened, is read-only, is damaged or holds something
    /// else; such a file is left untouched. On a full disk the file is read all the same, and
    /// its saves fail (saying so) until there is room.
    static std::unique_ptr<ModelContext> open(const QString &path, const Schema &schema);
    /// Runs `open` on a thread of its own, so the caller can go on meanwhile (even before the
    /// application object exists); the store it gives belongs to the calling thread, as if
    /// opened there. The future rethrows open's StoreError. The store comes as soon as its
    /// records are made: the check of its pages goes on, and its verdict is awaited by the
    /// first write and by confirmPages().
    static std::future<std::unique_ptr<ModelContext>> openInBackground(const QString &path, const Schema &schema);
    /// A store that lives in memory only.
    static std::unique_ptr<ModelContext> openInMemory(const Schema &schema);
    ~ModelContext() override;

    [[nodiscard]] const Schema &schema() const { return m_schema; }
    /// The calendar a merge places the records' days in (a spending feeds the budget running on
    /// its day): the device's own unless set.
    [[nodiscard]] const Calendar &calendar() const { return m_calendar; }
    void setCalendar(Calendar calendar) { m_calendar = std::move(calendar); }
    [[nodiscard]] QString path() const { return m_path; }

    /// Takes ownership and assigns the record's identity.
    template <class T> T *insert(std::unique_ptr<T> record)
    {
        return static_cast<T *>(insertRecord(std::move(record)));
    }
    Record *insertRecord(std::unique_ptr<Record> record, const QString &identity = {});
    /// Sets stored field `field` (its index in the entity's table) of a record of this store as
    /// its setter would: saved at the end of the turn, seen by the watches and the journal.
    void assignField(Record &record, int field, const FieldValue &value);
    /// Deletes the record; the object itself is destroyed at the end of the turn, so pointers
    /// held for the rest of this turn stay valid (and report `isDeleted()`).
    void remove(Record *record);
    /// Deletes every record of `records` as `remove` does, in one pass over the store: the way
    /// to delete many (a record listed twice, not in this store or already deleted is skipped).
    void remove(std::span<Record *const> records);

    /// Every record of a kind, in insertion order (stable across restarts).
    [[nodiscard]] const std::vector<Record *> &records(RecordKind kind) const
    {
        return m_records[static_cast<std::size_t>(kind)];
    }
    template <class T> [[nodiscard]] std::vector<T *> fetch() const
    {
        const auto &all = records(T::staticKind);
        std::vector<T *> out;
        out.reserve(all.size());
        for (Record *r : all)
            out.push_back(static_cast<T *>(r));
        return out;
    }
    /// The instants of a kind's records, one per record of `records(kind)` in the same order:
    /// the UTC milliseconds of the date field its entity keeps a column of, `noInstant` where
    /// that date is invalid. Empty for a kind without such a field. A walk that only compares
    /// dates reads this compact column instead of touching every record. Valid until the
    /// store next changes.
    [[nodiscard]] const InstantColumn &instantColumn(RecordKind kind) const;
    /// The records of `T` dated from `fromMs` up to `endMs` (exclusive, UTC ms), in store order,
    /// into `out` (cleared first; a buffer kept between calls spares the allocation). One walk
    /// over the instant column; `T` must keep one.
    template <class T> void recordsBetween(qint64 fromMs, qint64 endMs, std::vector<const T *> &out) const
    {
        out.clear();
        const std::vector<Record *> &all = records(T::staticKind);
        instantColumn(T::staticKind).forEachBetween(
            fromMs, endMs, [&out, &all](std::size_t i) { out.push_back(static_cast<const T *>(all[i])); });
    }
    [[nodiscard]] Record *record(const QString &identity) const;
    template <class T> [[nodiscard]] T *find(const QString &identity) const
    {
        Record *r = record(identity);
        return r && r->recordKind() == T::staticKind ? static_cast<T *>(r) : nullptr;
    }

    [[nodiscard]] bool hasChanges() const;
    /// Indexes (in its entity's field table) of the record's fields assigned since the last
    /// save, ascending; empty for a record inserted or deleted since then.
    [[nodiscard]] std::vector<int> unsavedFields(const Record &record) const;
    /// Saves every pending change now, in one transaction. Throws StoreError; on failure the
    /// changes stay pending.
    void save();
    /// Saves every pending change now as the automatic save does: a failure is signalled and
    /// retried. Whether nothing is left unsaved.
    bool saveNow();
    /// Waits for the check of the pages of a store opened in the background; throws the
    /// StoreError the open would have thrown for a damaged store, then and at every write.
    void confirmPages();

    /// Replaces every record of every kind by `replacements` in one transaction. Throws
    /// StoreError; on failure the store, on disk and in memory, is exactly as before.
    void replaceAll(std::vector<Replacement> replacements);
    /// The same with records that `produce` makes on another thread while the ones it has
    /// handed over are written here. Its exception, if it throws, is rethrown here after the
    /// store was left as it was.
    void replaceAllFrom(const ReplacementProducer &produce);

    /// The records inserted, changed or deleted while it is held, each once, in the order first
    /// met, with what each held before its first change then. Kept on the store's thread.
    class ChangeWatch {
    public:
        /// A record's stored values, one per field of its entity, in their order.
        using Values = std::vector<FieldValue>;
        struct Entry {
            RecordKind kind = RecordKind::Income;
            RecordUuid uuid;
            /// Its values before its first change; none for a record inserted meanwhile.
            std::optional<Values> base;
        };

        /// Nothing changed (and, for the journal, nothing is owed whole).
        [[nodiscard]] bool empty() const { return m_entries.empty() && !m_whole; }
        [[nodiscard]] const std::vector<Entry> &entries() const { return m_entries; }
        /// The journal only: every record counts as changed, what it held before not known
        /// (content put in whole, or changes noted by a build that kept no journal).
        [[nodiscard]] bool whole() const { return m_whole; }

    private:
        friend class ModelContext;
        /// Notes the record unless it was noted before; `base` is asked for only then.
        template <class Base> void note(RecordKind kind, const RecordUuid &uuid, Base &&base);
        void clear();

        std::vector<Entry> m_entries;
        std::array<QSet<RecordUuid>, recordKindCount> m_seen;
        bool m_whole = false;
    };
    /// Watches the changes of the records from now on, until the watch is let go.
    [[nodiscard]] std::shared_ptr<ChangeWatch> watchChanges();
    /// The same, holding from the start every record the store holds now as one inserted
    /// meanwhile: what a store that owes its data whole carries into a merge, nothing of before
    /// being known.
    [[nodiscard]] std::shared_ptr<ChangeWatch> watchEveryRecord();

    /// The store's journal: the records changed since it was last settled, with what they held
    /// then, kept in the store file beside them (a save writes a change and its entry in one
    /// transaction). A replacement in the background leaves in it the records it carried over.
    [[nodiscard]] std::shared_ptr<const ChangeWatch> journal() const { return m_journal; }
    /// The journal becomes what `since` saw: the changes made after its start, with what they
    /// held then. Written with the next save, which comes at the end of this turn.
    void settleJournal(const ChangeWatch &since);
    /// Every record counts as changed in the journal, with nothing known of before.
    void markJournalWhole();
    /// More records than this changed since the journal was settled: it is marked whole instead.
    static constexpr std::size_t journalCap = 50'000;

    /// How a replacement made in the background ended.
    struct BackgroundEnd {
        /// The store holds the new records.
        bool replaced = false;
        /// Why not: what the making or the writing threw. None when the new records were
        /// no longer wanted.
        std::exception_ptr error;
        /// The records changed meanwhile that were carried into the new content.
        std::size_t carried = 0;
        /// The identities of those carried in that were inserted meanwhile: the new content held
        /// none of them. A record of its own may still repeat what one of the new content stands
        /// for (made on two devices apart); the caller tells.
        std::vector<QString> insertedHere {};
    };
    /// Asked, before a replacement swaps, with the new content's records the carry would go
    /// over where both sides changed them (a field other than a running total that differs on
    /// both, or a record deleted here that was changed there); copies of them, null when none.
    /// `then(true)` swaps at once (or asks again when the records changed here meanwhile put
    /// more of them at stake); `then(false)` drops the replacement as no longer wanted.
    using BeforeSwap = std::function<void(std::shared_ptr<const RecordSource> overridden,
                                          std::function<void(bool go)> then)>;
    /// Replaces every record as replaceAllFrom does, without holding this thread: the records
    /// are made and written into a new store file beside this one on threads of their own, then
    /// `produce` is let go and the records made again from the file's rows, as an open reads a
    /// store, so what they were made of is gone first; that file and its records take this
    /// store's place here in one turn, all or nothing, unless `wanted` says no at that moment or
    /// `beforeSwap` drops it. The records changed since `since` began (from this call on, when
    /// none is given) are carried into the new content as they are then, merged field by field
    /// with what it holds of them: what changed only here or only there stays so, any other field
    /// changed on both sides keeps the value made here; one deleted here is taken out, one the
    /// new content lacks is put in. A running total follows the records that feed it
    /// (store::RunningTotals), its days placed in `calendar()`. They are written into the new file before it takes the store's place, and the
    /// journal then holds them with what the new content held. `done` runs here afterwards; if
    /// the store goes first, the work stops and nothing runs.
    void replaceAllInBackground(ReplacementProducer produce, std::shared_ptr<const ChangeWatch> since,
                                std::function<bool()> wanted, std::function<void(const BackgroundEnd &end)> done,
                                BeforeSwap beforeSwap = {});
    /// Why the automatic save last failed, while the changes it could not save wait; none once
    /// a save went in or a replacement took them away.
    [[nodiscard]] const std::optional<StoreError> &saveFailure() const { return m_saveFailure; }

    static QString newIdentity(const QString &className);
    static bool isWellFormedIdentity(const QString &identity, const QString &className);

    void setFaultHookForTesting(FaultHook hook) { m_faultHook = std::move(hook); }
    /// Called as each making of records from a store file's rows begins, on the thread that
    /// makes them (tests).
    static void setLoadObserverForTesting(std::function<void()> observer);
    /// Counts committed transactions: lets tests see that a turn's changes went in one.
    [[nodiscard]] int commitCount() const { return m_commitCount; }

signals:
    /// Records of `kind` were inserted, deleted or changed during the last event-loop turn.
    void recordsChanged(tarvelo::RecordKind kind);
    /// The automatic save failed; the changes stay pending and are tried again (on the next
    /// turn first, then with a growing delay) until a save succeeds.
    void saveFailed(const QString &message);
    /// The automatic save committed the pending changes.
    void saved();

private:
    friend class Record;
    struct Image;
    /// What the threads of a replacement in the background hand back.
    struct Built;
    ModelContext(sqlite3 *db, QString path, const Schema &schema);
    /// `open`, with the page check's verdict awaited before it returns or, when `deferCheck`,
    /// before the first write.
    static std::unique_ptr<ModelContext> open(const QString &path, const Schema &schema, bool deferCheck);
    /// What opening an existing store still writes, once its pages are known to be sound.
    struct Upgrade {
        bool toWal = false;     ///< the file still keeps a rollback journal
        QStringList additions;  ///< columns added since the file was written
    };
    /// Creates a new store's tables (nullopt), or reads an existing one's layout without writing.
    std::optional<Upgrade> prepareSchema();
    void applyUpgrade(const Upgrade &upgrade);
    /// Takes the page check's verdict when it has come, and the writing connection when sound.
    void settlePages();
    /// Closes the connection the open read through and hands every statement to the writing one.
    void closeReader();
    /// The pages are sound: statements go to the writing connection, which may now fold the log.
    void pagesSound();
    struct FeedQueue;
    void loadAll();
    struct RowBatch;
    struct RowReader;
    /// Appends the records of a batch of rows of one table, with their identities and texts set.
    void makeRecords(const RowBatch &batch, RecordBlocks &blocks);
    void recordTouched(Record *record, int field);
    /// Before a record changes: each watch that has not seen it yet keeps what it holds.
    void recordTouching(const Record &record);
    QString sharedText(const QString &text) { return m_texts.intern(text); }
    static void shareTexts(TextPool &texts, Record &record);
    [[nodiscard]] Record *byUuid(RecordKind kind, const RecordUuid &uuid) const
    {
        return m_byUuid[static_cast<std::size_t>(kind)].value(uuid);
    }
    void adopt(Record *record, const RecordUuid &uuid);
    void markKindChanged(RecordKind kind);
    /// Hands this store's records and what indexes them to `image`, for `owner`'s store; in
    /// memory, the connection too.
    void handOver(Image &image, ModelContext *owner);
    struct Swap;
    /// Swaps the replacement in when it is wanted and `beforeSwap` lets it; else lets it go.
    void trySwap(const std::shared_ptr<Swap> &swap);
    void endSwap(Swap &swap, const BackgroundEnd &end);
    void finalizeStatements();
    /// Exchanges this store's records, and what indexes them, with the image's.
    void swapRecords(Image &image);
    /// Puts the records `since` saw change, as they are now (held by `image` once the swap gave
    /// it the old ones), into the new content, merged with what it holds; told in `end`.
    void carryOver(const std::vector<ChangeWatch::Entry> &since, Image &image, BackgroundEnd &end);
    /// Sets a field of a record the carry merges, when it differs, as an edit would.
    void writeMerged(Record &record, int field, FieldValue value);
    /// The new content's records the carry of `since` into `image` (not swapped yet) would go
    /// over where both sides changed them: copies, null when none; their identities in `at`.
    std::shared_ptr<const RecordSource> overriddenBy(const ChangeWatch &since, const Image &image,
                                                     QSet<RecordUuid> &at) const;
    /// Swaps `image` in with the records `since` saw carried over, written into the new file
    /// before it takes the store's place (told in `end`); the store is as before when that
    /// fails (thrown).
    void swapCarrying(const std::vector<ChangeWatch::Entry> &since, Image &image, BackgroundEnd &end);
    /// Tells the watches that a record was inserted, changed or deleted.
    void noteChange(RecordKind kind, const RecordUuid &uuid);
    /// Loads the journal the file keeps.
    void loadJournal();
    /// Writes the journal's entries added since the last save, or all of them when settled.
    void writeJournal();
    /// The journal needs writing.
    [[nodiscard]] bool journalUnsaved() const;
    void scheduleTurnEnd();
    void endTurn();
    void autosave();
    qint64 pragmaValue(const char *name);
    /// Sets the connection's page cache to `size` (as `PRAGMA cache_size` takes it) until the
    /// guard ends, which restores the size before and gives back the memory of the pages over it.
    [[nodiscard]] QScopeGuard<std::function<void()>> cacheSizeUntilDone(qint64 size);
    /// Switches the journal ("wal", "delete"); false when SQLite keeps the one it has.
    bool setJournalMode(const char *mode);
    void exec(const QString &sql);
    sqlite3_stmt *statement(const QString &sql);
    void checkFault(int &counter, bool commit);
    // One immediate transaction around `writes` (given the fault counter), committed and
    // counted, or rolled back and rethrown.
    void writeTransaction(const std::function<void(int &counter)> &writes);
    void bindFields(sqlite3_stmt *s, const Record &record, int firstColumn);
    void bindIdentity(sqlite3_stmt *s, const Record &record, int column);
    void writeInsert(const Record &record, int &counter);
    void writeUpdate(const Record &record, int &counter);
    void writeDelete(RecordKind kind, const QString &identity, int &counter);
    [[noreturn]] void fail(const QString &what) const;
    /// The failure of `what` (may be empty) for `reason`: it names a damaged store or a full
    /// disk.
    [[nodiscard]] StoreError failure(const QString &what, const QString &reason) const;

    sqlite3 *m_db = nullptr; ///< every statement's; until the pages are sound, one that writes no file
    sqlite3 *m_writer = nullptr; ///< the connection that writes, held back until then
    QString m_path;
    Schema m_schema;
    Calendar m_calendar;
    std::array<std::vector<Record *>, recordKindCount> m_records;
    std::array<IdentityMap, recordKindCount> m_byUuid;
    // Kept in step on insertion and removal; an edit of the date, a load or a replacement
    // marks the kind stale and the next read rebuilds it in one walk.
    mutable std::array<InstantColumn, recordKindCount> m_instants;
    mutable std::array<bool, recordKindCount> m_instantsStale;
    std::vector<Record *> m_inserted;
    QHash<Record *, quint64> m_updated; ///< record -> bit mask of its assigned fields
    std::vector<std::unique_ptr<Record>> m_retired; ///< deleted or replaced; freed at the end of the turn
    TextPool m_texts;
    quint64 m_lastSerial = 0;
    std::vector<std::pair<RecordKind, QString>> m_deleted;
    std::array<bool, recordKindCount> m_changedKinds {};
    QHash<QString, sqlite3_stmt *> m_statements;
    std::array<sqlite3_stmt *, recordKindCount> m_insertStatements {};
    std::vector<QByteArray> m_boundTexts; ///< the bound texts of the row being written; last: its identity
    bool m_turnScheduled = false;
    bool m_savesAtQuit = false;
    QTimer m_retryTimer {this}; // a child, so it moves with the store to the thread that uses it
    std::future<std::optional<StoreError>> m_pageCheck; ///< the refusal the page check ends with; none: sound
    std::optional<StoreError> m_pageRefusal;
    int m_failedSaves = 0;
    std::optional<StoreError> m_saveFailure;
    FaultHook m_faultHook;
    int m_commitCount = 0;
    /// Set when the store goes: a replacement in the background stops.
    std::shared_ptr<std::atomic<bool>> m_goingAway = std::make_shared<std::atomic<bool>>(false);
    /// While set, the writing of a replacement stops (throws) as soon as it sees it.
    const std::atomic<bool> *m_stop = nullptr;
    /// A new, empty store made to be written once by a replacement in the background: the records
    /// written go, and are made again from its rows (loadAll) once what they came from has gone.
    bool m_madeForReplacement = false;
    std::vector<std::weak_ptr<ChangeWatch>> m_watches;
    /// Held here (and among the watches) for the store's life.
    std::shared_ptr<ChangeWatch> m_journal = std::make_shared<ChangeWatch>();
    /// How many of the journal's entries the file holds; whether it must be written anew.
    std::size_t m_journalSaved = 0;
    bool m_journalRewrite = false;
    /// Records a replacement took the place of, freed elsewhere once this turn is over.
    std::vector<std::shared_ptr<Image>> m_replacedImages;
};

/// A store's records with what indexes them, made off the store's thread for it to take.
struct ModelContext::Image {
    std::array<std::vector<Record *>, recordKindCount> records;
    std::array<IdentityMap, recordKindCount> byUuid;
    std::array<InstantColumn, recordKindCount> instants;
    TextPool texts;
    quint64 lastSerial = 0;
    /// The file written for it, in place until the store takes it; none in memory.
    QString file;
    /// In memory: the connection holding it.
    sqlite3 *db = nullptr;

    Image() = default;
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    /// Frees the records, and the file or connection nobody took.
    ~Image();
};

/// The producer's end of a replacement: settles each record's identity and shares its texts
/// on the producer's thread, then queues it for the writer. Used by one producer thread only.
class ModelContext::ReplacementFeed {
public:
    /// Queues the records; false when the replacement has failed, so the producer should stop.
    bool put(std::vector<Replacement> &&batch);
    /// Drops every record of `kind` handed over so far (the producer met their list again).
    bool restart(RecordKind kind);

private:
    friend class ModelContext;
    ReplacementFeed(ModelContext &context, FeedQueue &queue) : m_context(context), m_queue(queue) {}

    ModelContext &m_context;
    FeedQueue &m_queue;
    // Identities only: the writer may free records handed over while this thread still runs.
    std::array<QSet<RecordUuid>, recordKindCount> m_taken;
    TextPool m_texts;
};

} // namespace tarvelo
