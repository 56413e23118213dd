#pragma once

#include <QString>

namespace tarvelo {

class StoreError;

/// Russian words for why the system or the store's database refused a file: the user reads
/// them where a start cannot go on. The system's and SQLite's own texts are English and go to
/// the log.
namespace SystemErrorText {

/// Why a call on a file failed with `error` (an errno value): "доступ запрещён".
QString ofErrno(int error);

/// Why SQLite failed with the (extended) result code `code`; `systemError` is the errno of
/// the system call it failed on, 0 when none.
QString ofSqlite(int code, int systemError);

/// Why the store refused with `error`: a full disk as such, else SQLite's code where SQLite
/// failed, else the system's error, else the store's own cause. No path: the store's English message, for the log,
/// names its files.
QString ofStore(const StoreError &error);

/// `reason` as a sentence: its first letter capital, a full stop after it.
QString sentence(const QString &reason);

} // namespace SystemErrorText

} // namespace tarvelo
