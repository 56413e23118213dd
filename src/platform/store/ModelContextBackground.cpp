// A replacement of every record made off the store's thread: a new store file written beside
// this one by its own threads, then put in this one's place, with its records, in one turn.

#include "platform/store/ModelContext.h"

#include "platform/FreedMemory.h"
#include "platform/Logging.h"
#include "platform/OffThread.h"
#include "platform/store/StoreCommon.h"

#include <QFile>
#include <QThreadPool>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvelo {

namespace {

/// Where a replacement writes its new store file: beside the store's own, a name of its own
/// each time, so a replacement stopped late never meets the next one's file.
QString replacementPath(const QString &store)
{
    return store + QLatin1String(store::replacingSuffix) + RecordUuid::random().toHex().left(8);
}

} // namespace

struct ModelContext::Built {
    std::shared_ptr<Image> image;
    std::exception_ptr error;
};

ModelContext::Image::~Image()
{
    for (std::vector<Record *> &kind : records)
        for (Record *record : kind)
            delete record;
    if (db)
        sqlite3_close(db);
    if (!file.isEmpty())
        store::removeStoreFiles(file);
}

void ModelContext::replaceAllInBackground(ReplacementProducer produce, std::shared_ptr<const ChangeWatch> since,
                                          std::function<bool()> wanted,
                                          std::function<void(const BackgroundEnd &end)> done)
{
    if (!since)
        since = watchChanges();
    const auto refuse = [this, &done](std::exception_ptr error) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done), error] { done(BackgroundEnd { false, error }); }, Qt::QueuedConnection);
    };
    try {
        confirmPages();
        save();
    } catch (const StoreError &) {
        return refuse(std::current_exception());
    }
    const bool inMemory = m_path == QLatin1String(":memory:");
    runOffThread(
        this,
        [produce = std::move(produce), path = inMemory ? QString() : replacementPath(m_path), schema = m_schema,
         hook = m_faultHook, serial = m_lastSerial, owner = this, stop = m_goingAway]() mutable {
            Built built;
            built.image = std::make_shared<Image>();
            try {
                // Written as a restore writes a store, the making of the records on a thread of
                // its own; each record goes once written.
                built.image->file = path;
                std::unique_ptr<ModelContext> fresh = path.isEmpty() ? openInMemory(schema) : open(path, schema);
                fresh->m_faultHook = hook;
                fresh->m_lastSerial = serial;
                fresh->m_stop = stop.get();
                fresh->m_madeForReplacement = true;
                fresh->replaceAllFrom(produce);
                // What the records were made of (a snapshot's text) goes, and the memory of the
                // writing with it, before the records are made again from the file's rows, as an
                // open makes them: the two never stand side by side.
                produce = nullptr;
                giveBackFreedMemory();
                fresh->loadAll();
                fresh->handOver(*built.image, owner);
            } catch (...) {
                built.error = std::current_exception();
                built.image.reset();
            }
            giveBackFreedMemory();
            return built;
        },
        [this, since = std::move(since), wanted = std::move(wanted), done = std::move(done)](const Built &built) {
            BackgroundEnd end { false, built.error };
            // An edit made meanwhile does not send the work back to its start: the records it
            // changed go over into the new content.
            if (!end.error && (!wanted || wanted())) {
                try {
                    swapIn(*built.image);
                    end.replaced = true;
                } catch (const StoreError &) {
                    end.error = std::current_exception();
                }
                if (end.replaced)
                    end.carried = carryOver(*since, *built.image);
            }
            if (built.image) {
                // The records it leaves, the old ones or the refused ones, are freed elsewhere
                // once this turn is over; a refused file goes now, before another is made.
                if (!built.image->file.isEmpty())
                    store::removeStoreFiles(std::exchange(built.image->file, QString()));
                m_replacedImages.push_back(built.image);
                scheduleTurnEnd();
            }
            done(end);
        });
}

void ModelContext::handOver(Image &image, ModelContext *owner)
{
    // The instants are made here too, so the store's first walk finds them.
    for (const EntitySpec *entity : m_schema.entities)
        (void)instantColumn(entity->kind);
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        for (Record *record : m_records[k])
            record->m_context = owner;
        image.records[k] = std::move(m_records[k]);
        m_records[k].clear();
        image.byUuid[k] = std::move(m_byUuid[k]);
        image.instants[k] = std::move(m_instants[k]);
    }
    image.texts = std::move(m_texts);
    image.lastSerial = m_lastSerial;
    if (image.file.isEmpty()) {
        // In memory the connection is the store: it goes with the records.
        for (sqlite3_stmt *s : std::as_const(m_statements))
            sqlite3_finalize(s);
        m_statements.clear();
        m_insertStatements.fill(nullptr);
        image.db = std::exchange(m_db, nullptr);
    }
}

void ModelContext::swapIn(Image &image)
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
    m_insertStatements.fill(nullptr);
    if (image.db) {
        sqlite3_close(m_db);
        m_db = std::exchange(image.db, nullptr);
    } else {
        // The old file's last reference goes elsewhere: dropping a file of a household's size
        // from the system's cache takes time in proportion.
        const int oldFile = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        // Closed first, so its log is folded into the old file and goes: nothing of it may
        // meet the new one. A kill at any point finds the old file or the new one whole.
        sqlite3_close(m_db);
        m_db = nullptr;
        const bool moved
            = std::rename(QFile::encodeName(image.file).constData(), QFile::encodeName(m_path).constData()) == 0;
        const int error = errno;
        if (moved)
            image.file.clear();
        if (oldFile >= 0)
            QThreadPool::globalInstance()->start([oldFile] { ::close(oldFile); });
        m_db = store::openWriting(m_path);
        if (!moved)
            throw StoreError(QStringLiteral("cannot put the replacement of %1 in place: %2")
                                 .arg(m_path, QString::fromLocal8Bit(std::strerror(error))),
                             StoreError::Cause::Other, 0, error);
    }
    // Whoever still holds one of the old records this turn sees it gone.
    for (std::vector<Record *> &kind : m_records)
        for (Record *old : kind) {
            old->m_deleted = true;
            old->m_context = nullptr;
        }
    std::swap(m_records, image.records);
    std::swap(m_byUuid, image.byUuid);
    std::swap(m_instants, image.instants);
    std::swap(m_texts, image.texts);
    m_instantsStale.fill(false);
    m_lastSerial = image.lastSerial;
    // The changes of the old records went with them.
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_failedSaves = 0;
    m_saveFailure.reset();
    m_retryTimer.stop();
    m_changedKinds.fill(true);
    ++m_changeCount;
    ++m_commitCount;
    scheduleTurnEnd();
}

std::size_t ModelContext::carryOver(const ChangeWatch &since, Image &image)
{
    // Copied first: the changes made here are seen by the watches, `since` among them.
    const std::vector<std::pair<RecordKind, RecordUuid>> changed = since.m_order;
    for (const auto &[kind, uuid] : changed) {
        const auto k = static_cast<std::size_t>(kind);
        const Record *mine = image.byUuid[k].value(uuid);
        Record *theirs = byUuid(kind, uuid);
        if (!mine) {
            if (theirs)
                remove(theirs);
            continue;
        }
        const EntitySpec &entity = mine->entitySpec();
        if (!theirs) {
            std::unique_ptr<Record> copy = entity.make();
            for (const FieldSpec &field : entity.fields)
                field.write(*copy, field.read(*mine));
            insertRecord(std::move(copy), entity.className + QLatin1Char('/') + uuid.toHex());
            continue;
        }
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const FieldSpec &field = entity.fields[i];
            FieldValue value = field.read(*mine);
            if (value == field.read(*theirs))
                continue;
            if (auto *text = std::get_if<QString>(&value); text && !text->isEmpty())
                value = sharedText(*text);
            field.write(*theirs, value);
            recordTouched(theirs, static_cast<int>(i));
        }
    }
    return changed.size();
}

} // namespace tarvelo
