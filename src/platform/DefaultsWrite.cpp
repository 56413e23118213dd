// The settings file's writes: the pending changes written to a new file that takes the old
// one's place in one swap, unless another program changed the file or writes it; what such a
// program wrote as the file was replaced put back; what a killed write left removed.

#include "platform/Defaults.h"

#include "platform/DefaultsFormat.h"
#include "platform/JsonOutline.h"
#include "platform/Logging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"
#include "platform/TestObserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

using namespace defaultsformat;

namespace {

/// The steps of a write of the file a test may act at: its kept values copied to the new file,
/// the new file about to take the path, and having taken it.
TestObserver copiedObserver;
TestObserver replacingObserver;
TestObserver placedObserver;

/// How long a put-back waits for the program that writes the replaced file, on a thread of its
/// own, with growing pauses.
std::atomic<int> patienceMs = 2000;
constexpr int firstPauseMs = 5;
constexpr int longestPauseMs = 100;

/// Calls `look` until it says so, with growing pauses, for a while at most; whether it did.
bool lookAgainFor(const std::function<bool()> &look)
{
    QElapsedTimer waited;
    waited.start();
    for (int pauseMs = firstPauseMs;; pauseMs = std::min(pauseMs * 2, longestPauseMs)) {
        if (look())
            return true;
        if (waited.elapsed() >= patienceMs)
            return false;
        QThread::msleep(pauseMs);
    }
}

} // namespace

struct Defaults::Write {
    QString path;
    /// The file's JSON, each value kept in the file standing as a JsonOutline marker.
    QByteArray text;
    /// Where the kept values lie in `source`, by their markers' numbers, and their keys.
    QList<JsonOutline::Span> kept;
    QStringList keptKeys;
    std::shared_ptr<QFile> source;
    /// The file the path should still hold; another one was changed by another program.
    Stamp expected;
    /// The number of the latest change it holds.
    quint64 upTo = 0;
};

struct Defaults::Written {
    enum class Outcome { Done, Failed, Changed };
    Outcome outcome = Outcome::Done;
    /// The file replaced, which another program still writes: it goes back to the path once done.
    std::shared_ptr<QFile> putBack;
    /// Why it failed, for the log.
    QString reason;
    /// The new file's stamp.
    Stamp stamp;
    /// The new file, open, and where the kept values lie in it, when it keeps any.
    std::shared_ptr<QFile> file;
    QList<JsonOutline::Span> kept;
};

struct Defaults::InFlight {
    Write write;
    Written written;
    std::atomic<bool> done = false;
    /// Taken in by the window's thread (a read waited for it), not yet told.
    bool applied = false;
};

bool Defaults::writeFailure(const QString &reason)
{
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Cannot write the settings file %1: %2 (the changes are kept for the next write)")
               .arg(m_path, reason);
    emit writeFailed(reason);
    return false;
}

bool Defaults::flush()
{
    return writePending(Asked::ByFlush);
}

bool Defaults::writePending(Asked asked)
{
    writeSettled();
    // A file another program changed is read again and the write made anew; one it changes
    // at every try is left to it.
    for (int attempt = 0; m_dirty; ++attempt) {
        m_flushTimer.stop();
        if (m_fileProtected)
            return writeFailure(QStringLiteral("the unreadable file there is kept"));
        // Another program is writing it, or the file it wrote goes back to the path: the look
        // that finds it done writes. The window's thread never waits for it, at a flush neither:
        // a flush looks once more, and while it is not done the changes stay pending and the
        // failure is told.
        if (m_settling && asked == Asked::ByFlush)
            readAgain();
        if (m_settling || m_puttingBack) {
            if (asked == Asked::AtTurnEnd)
                return true;
            return writeFailure(QStringLiteral("another program is still writing it"));
        }
        if (!m_dirty)
            return true;
        if (attempt == 3)
            return writeFailure(QStringLiteral("another program changes it at every try"));
        const Write write = prepareWrite();
        const Written outcome = writeFile(write);
        apply(write, outcome);
        if (outcome.outcome == Written::Outcome::Failed)
            return writeFailure(outcome.reason);
        if (outcome.outcome == Written::Outcome::Done) {
            emit written();
            return true;
        }
    }
    return true;
}

void Defaults::writeAtTurnEnd()
{
    if (m_inFlight) {
        // Changes made meanwhile go once it is settled.
        if (!m_inFlight->done)
            return;
        writeSettled();
    }
    // A short file is written here; one that keeps long values costs what their bytes do, so
    // it is written on the writer's thread.
    if (m_inFile.isEmpty() || !m_dirty || m_fileProtected || m_settling || m_puttingBack) {
        writePending(Asked::AtTurnEnd);
        return;
    }
    auto flight = std::make_shared<InFlight>();
    flight->write = prepareWrite();
    m_inFlight = flight;
    m_writer->start([this, flight] {
        flight->written = writeFile(flight->write);
        flight->done = true;
        QMetaObject::invokeMethod(
            this,
            [this, flight] {
                if (m_inFlight == flight)
                    writeSettled();
            },
            Qt::QueuedConnection);
    });
}

Defaults::Write Defaults::prepareWrite()
{
    // A file another program is writing is never expected: the write makes way for a read.
    Write write { .path = m_path,
                  .source = m_file,
                  .expected = m_settling ? Stamp { .size = -2 } : m_stamp,
                  .upTo = m_changes };
    QJsonObject values;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        values.insert(it.key(), storedForm(it.key()));
    // A value kept in the file stands as a marker: its characters are copied from the file.
    for (auto it = m_inFile.cbegin(); it != m_inFile.cend(); ++it) {
        values.insert(it.key(), QJsonObject { { tagData, JsonOutline::marker(write.kept.size()) } });
        write.kept.append({ it->offset, it->length });
        write.keptKeys.append(it.key());
    }
    write.text = fileText(values);
    m_dirty = false;
    return write;
}

Defaults::Written Defaults::writeFile(const Write &write)
{
    const auto failed = [](const QString &reason) {
        return Written { .outcome = Written::Outcome::Failed, .reason = reason };
    };
    const Written changed { .outcome = Written::Outcome::Changed };
    // Another program's file is never written over unread.
    if (changedSince(write.expected, stampOf(write.path)))
        return changed;
    QString error;
    if (!OwnerOnly::makeFolder(QFileInfo(write.path).absolutePath(), &error)
        || !SmallFile::clearForWriting(write.path, lcSettings(), &error))
        return failed(error);
    // The new content goes to a file of no name that takes the old one's place only when complete.
    SmallFile::NewFile file(write.path);
    if (!file.open(&error))
        return failed(error);
    const JsonOutline::Written copied =
        JsonOutline::write(file.file(), write.text, write.source ? write.source->handle() : -1, write.kept);
    // On the disk before the look below, so the look stands until the swap, not across the
    // wait for the disk.
    if (copied.status == JsonOutline::Written::Status::Done)
        ::fsync(file.file().handle());
    copiedObserver.notify();
    // Nor is a file changed while its values were copied. The file there is held open: a
    // write into it that lands before the swap still shows in it afterwards.
    const auto replaced = std::make_shared<QFile>();
    if (const int fd = ::open(QFile::encodeName(write.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        fd >= 0 && !replaced->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    const Stamp before = stampOf(write.path, replaced->isOpen() ? replaced->handle() : -1);
    // Nor is one another program holds open for writing: its next piece would go to a file no
    // longer there, and ours would stand over what it has written so far. One that opens it
    // from here on waits in its open until the new file is in place and this one looked at,
    // and the lease tells of it.
    std::optional<SmallFile::ReadLease> lease;
    if (replaced->isOpen())
        lease.emplace(replaced->handle());
    const bool beingWritten = lease && lease->refusedForAWriter().value_or(false);
    if (copied.status != JsonOutline::Written::Status::Done || changedSince(write.expected, before) || beingWritten)
        return copied.status == JsonOutline::Written::Status::Failed ? failed(file.file().errorString()) : changed;
    const Stamp ours = stampOf(QString(), file.file().handle());
    replacingObserver.notify();
    if (!file.place(&error))
        return failed(error);
    placedObserver.notify();
    const auto writtenThere = [&] {
        return replaced->isOpen()
            && (lease->broken() || writtenSince(before, stampOf(QString(), replaced->handle())));
    };
    // Back at once, before the program waiting goes on: its pieces go to the file at the path.
    if (writtenThere() && file.putBack())
        return changed;
    // Where the old file was not kept, or a program opened it in the instant since, it is put
    // back once that program is done: at once when it is, else on a thread of its own.
    const bool late = writtenThere();
    file.dropReplaced();
    lease.reset();
    const bool stillWritten = replaced->isOpen() && SmallFile::openForWriting(replaced->handle()).value_or(false);
    if (stillWritten)
        return Written { .outcome = Written::Outcome::Changed, .putBack = replaced };
    if (late) {
        putBack(write.path, *replaced);
        return changed;
    }
    // Opened again for the values kept in it; a file another program put there at once is
    // read at the next look.
    Written done { .stamp = Stamp { .size = -2 } };
    SmallFile::Opened opened = SmallFile::open(write.path);
    const Stamp now = opened.file ? stampOf(QString(), opened.file->handle()) : Stamp {};
    if (opened.file && now.device == ours.device && now.inode == ours.inode) {
        done.stamp = now;
        if (!copied.strings.isEmpty()) {
            done.file = std::move(opened.file);
            done.kept = copied.strings;
            // Nothing reads the replaced file any more. Closing it here: with no name left, its
            // blocks are freed as it closes, in a time that grows with its size.
            write.source->close();
        }
    }
    return done;
}

void Defaults::removeLeftovers() const
{
    // A write killed between naming its new file beside the path and the end of the swap leaves
    // "<file>.<base36>" (or mkostemp's "<file>.XXXXXX"): a whole settings file of ours that no
    // one holds open. Nothing else is touched: another name, owner or content, a second link, or
    // a file some program has open (a write under way) stays.
    static const QRegularExpression leftover(QStringLiteral("^(?:[0-9a-z]{1,7}|[0-9A-Za-z]{6})$"));
    const QFileInfo info(m_path);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !leftover.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat st {};
        char start[10] = {};
        // A write lease is granted only while no other descriptor of the file is open anywhere.
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_nlink == 1 && ::pread(fd, start, sizeof start, 0) == ssize_t(sizeof start)
            && QByteArrayView(start, sizeof start) == "{\"format\":" && ::fcntl(fd, F_SETSIG, SIGURG) == 0
            && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
        if (ours && ::unlink(path.constData()) == 0)
            qCInfo(lcSettings).noquote()
                << QStringLiteral("Removed %1, left by a write of the settings file that did not end").arg(name);
        ::close(fd);
    }
}

bool Defaults::writtenSince(const Stamp &was, const Stamp &now)
{
    // The rename itself moved the status change time: a write shows in the size or the
    // modification time.
    return now.size != -2 && (now.size != was.size || now.modified != was.modified);
}

void Defaults::putBack(const QString &path, QFile &replaced)
{
    // One still being written is waited for: its pieces go to it, no longer at the path. Half
    // of it is never put back.
    if (!lookAgainFor([&] { return !SmallFile::openForWriting(replaced.handle()).value_or(false); })) {
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Another program writes the settings file %1 it had open as it was replaced, and is "
                              "not done: its write cannot be put back, and the settings go on as they were here")
                   .arg(path);
        return;
    }
    QString problem;
    const std::optional<QByteArray> bytes = SmallFile::read(replaced, &problem);
    QSaveFile file(path);
    if (bytes && file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly::filePermissions)
        && file.write(*bytes) == bytes->size() && file.commit())
        return;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Another program wrote the settings file %1 as it was replaced, and its write cannot be "
                          "put back (%2): the settings go on as they were here")
               .arg(path, bytes ? file.errorString() : problem);
}

void Defaults::putBackLater(const std::shared_ptr<QFile> &replaced) const
{
    // Nothing is written over the path until it is back; the values go on as they are here.
    m_puttingBack = true;
    auto *self = const_cast<Defaults *>(this);
    m_putBacks->start([self, path = m_path, replaced] {
        putBack(path, *replaced);
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->m_puttingBack = false;
                self->readAgain();
                if (self->m_dirty)
                    self->markDirty();
            },
            Qt::QueuedConnection);
    });
}

void Defaults::setWriteObserversForTesting(std::function<void()> copied, std::function<void()> replacing,
                                           std::function<void()> placed)
{
    copiedObserver.set(std::move(copied));
    replacingObserver.set(std::move(replacing));
    placedObserver.set(std::move(placed));
}

int Defaults::setPatienceForTesting(int milliseconds)
{
    return patienceMs.exchange(milliseconds);
}

void Defaults::apply(const Write &write, const Written &written) const
{
    switch (written.outcome) {
    case Written::Outcome::Done:
        m_stamp = written.stamp;
        for (auto it = m_changed.begin(); it != m_changed.end();)
            it = it.value() <= write.upTo ? m_changed.erase(it) : std::next(it);
        // The kept values not changed meanwhile now lie in the new file.
        if (written.file) {
            for (qsizetype i = 0; i < write.keptKeys.size(); ++i)
                if (const auto kept = m_inFile.find(write.keptKeys.at(i)); kept != m_inFile.end())
                    *kept = { written.kept.at(i).offset, written.kept.at(i).length };
            m_file = written.file;
            m_fileStamp = written.stamp;
        }
        if (m_inFile.isEmpty())
            m_file.reset();
        break;
    case Written::Outcome::Failed:
        m_dirty = true;
        break;
    case Written::Outcome::Changed:
        if (written.putBack)
            putBackLater(written.putBack);
        readAgain();
        m_dirty = !m_changed.isEmpty();
        break;
    }
}

void Defaults::settleWrite() const
{
    if (!m_inFlight || m_inFlight->applied)
        return;
    // Once done, what it made is all here; the pool's own ending of its task is not waited for.
    if (!m_inFlight->done)
        m_writer->waitForDone();
    m_inFlight->applied = true;
    apply(m_inFlight->write, m_inFlight->written);
}

void Defaults::writeSettled()
{
    if (!m_inFlight)
        return;
    settleWrite();
    const std::shared_ptr<InFlight> flight = std::exchange(m_inFlight, {});
    const Written::Outcome outcome = flight->written.outcome;
    if (outcome == Written::Outcome::Done)
        emit written();
    else if (outcome == Written::Outcome::Failed)
        writeFailure(flight->written.reason);
    // Changes made meanwhile go next, as does what stays pending over a file read again.
    const bool again = m_changes > flight->write.upTo || outcome == Written::Outcome::Changed;
    if (m_dirty && again)
        markDirty();
}

void Defaults::markDirty()
{
    m_dirty = true;
    // While another program writes the file, the look that finds it done writes.
    if (!m_flushTimer.isActive() && !m_settling && !m_puttingBack)
        m_flushTimer.start();
}

} // namespace tarvelo
