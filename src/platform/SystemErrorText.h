#pragma once

#include <QString>

namespace tarvelo {

/// Russian words for why the system or the store's database refused a file: the user reads
/// them where a start cannot go on. The system's and SQLite's own texts are English and go to
/// the log.
namespace SystemErrorText {

/// Why a call on a file failed with `error` (an errno value): "доступ запрещён".
QString ofErrno(int error);

/// Why SQLite failed with the (extended) result code `code`; `systemError` is the errno of
/// the system call it failed on, 0 when none.
QString ofSqlite(int code, int systemError);

/// `reason` as a sentence: its first letter capital, a full stop after it.
QString sentence(const QString &reason);

} // namespace SystemErrorText

} // namespace tarvelo
