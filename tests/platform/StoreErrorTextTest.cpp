/*
 * Runs a table of StoreError values through SystemErrorText::ofStore and checks the text that
 * comes back. Each row pairs an error with a fragment its text must contain, so the rest of the
 * wording can change freely. The rows share no state and need no store on disk, since the errors
 * are built by hand.
 */
#include "platform/SystemErrorText.h"
#include "platform/store/ModelContext.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace tarvelo {
namespace {

// Whatever the store refused with, the user reads why in Russian: none of its English, and no
// path of its files, reaches the words, also where SQLite gave no code (a refusal the store
// made itself, a rename the system refused).
TEST(StoreErrorTextTest, EveryRefusalIsSaidInRussianWithoutAPath)
{
    // Put into most of the messages below, so a text that passed the message through would show
    // both a slash and Latin letters.
    const QString path = QStringLiteral("/home/user/.local/share/Tarvelo/default.store.replacing-1a2b3c4d");
    struct Case {
        const char *name;
        // Built from a message, then optionally a cause, an SQLite code and an errno. "not put in
        // place" has cause Other and SQLite code 0, which leaves EROFS and the message to tell
        // that it is read-only.
        StoreError error;
        // Matched with case, so a fragment that opens a sentence would need its capital.
        const char *says; ///< a part of the words
    };
    const Case cases[] = {
        { "full disk", StoreError(QStringLiteral("the disk holding %1 is full (database or disk is full)").arg(path),
                                  StoreError::Cause::DiskFull, SQLITE_FULL),
          "нет свободного места" },
        { "full disk on a write", StoreError(QStringLiteral("the disk holding %1 is full (disk I/O error)").arg(path),
                                             StoreError::Cause::DiskFull, SQLITE_IOERR_WRITE, ENOSPC),
          "нет свободного места" },
        { "read-only database", StoreError(QStringLiteral("attempt to write a readonly database"),
                                           StoreError::Cause::ReadOnly, SQLITE_READONLY),
          "только для чтения" },
        { "read-only by its mode", StoreError(QStringLiteral("cannot open %1: the file is read-only").arg(path),
                                              StoreError::Cause::ReadOnly),
          "только для чтения" },
        { "not put in place", StoreError(QStringLiteral("cannot put the replacement of %1 in place: Read-only file system").arg(path),
                                         StoreError::Cause::Other, 0, EROFS),
          "только для чтения" },
        { "damaged", StoreError(QStringLiteral("the store %1 is damaged (the table X holds a malformed identity)").arg(path),
                                StoreError::Cause::Damaged),
          "поврежден" },
        { "not a store", StoreError(QStringLiteral("%1 is not a file (a fifo, not a file)").arg(path),
                                    StoreError::Cause::NotAStore),
          "что-то другое" },
        { "a failed commit", StoreError(QStringLiteral("the commit failed")), "ошибка" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString words = SystemErrorText::ofStore(c.error);
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.says))) << words.toStdString();
        EXPECT_FALSE(words.contains(u'/')) << words.toStdString();
        // The range is ASCII only: Cyrillic passes, while even a product name such as SQLite fails
        // the row.
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << words.toStdString();
    }
}

} // namespace
} // namespace tarvelo
