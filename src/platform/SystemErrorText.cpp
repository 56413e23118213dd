/*
 * Puts error numbers from the system and from SQLite into Russian phrases for people to read. A
 * store error is sorted first by its cause, then by its SQLite code, then by its system error; the
 * SQLite step itself turns to the system error's words where those say more. The phrases start in
 * lower case and have no full stop, so that they can follow other text, and sentence() makes one
 * stand alone. Nothing here keeps state.
 */
#include "platform/SystemErrorText.h"

#include "platform/store/ModelContext.h"

#include <sqlite3.h>

#include <cerrno>

namespace tarvelo::SystemErrorText {

// Takes an errno value the caller has already saved. Zero has no phrase of its own and would come
// out as error number 0, so the callers below test for it first.
QString ofErrno(int error)
{
    switch (error) {
    case EACCES: return QStringLiteral("доступ запрещён правами файла или папки");
    case EPERM: return QStringLiteral("система не разрешает это действие");
    case EROFS: return QStringLiteral("файловая система доступна только для чтения");
    case ENOSPC: return QStringLiteral("на диске нет свободного места");
    case EDQUOT: return QStringLiteral("дисковая квота исчерпана");
    case ENOENT: return QStringLiteral("файла или папки нет");
    case ENOTDIR: return QStringLiteral("часть пути — не папка");
    case EISDIR: return QStringLiteral("на месте файла находится папка");
    case ELOOP: return QStringLiteral("символьные ссылки на пути ведут по кругу");
    case ENAMETOOLONG: return QStringLiteral("путь слишком длинный");
    case EMFILE: return QStringLiteral("приложение открыло слишком много файлов");
    case ENFILE: return QStringLiteral("в системе открыто слишком много файлов");
    case EIO: return QStringLiteral("ошибка ввода-вывода: диск не читается или не пишется");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("файл занят");
    // On Linux EWOULDBLOCK is this same number, so a case of its own would not compile.
    case EAGAIN: return QStringLiteral("файл заблокирован другой программой");
    case ENOLCK: return QStringLiteral("файловая система не поддерживает блокировки");
    case ENXIO:
    case ENODEV: return QStringLiteral("на месте файла находится устройство или канал без второго конца");
    case EEXIST: return QStringLiteral("на этом месте уже что-то есть");
    case ENOMEM: return QStringLiteral("не хватило памяти");
    case EFBIG:
    case EOVERFLOW: return QStringLiteral("файл слишком велик");
    case ESTALE: return QStringLiteral("сетевой файл больше недоступен");
    case EINVAL: return QStringLiteral("система отвергла запрос к файлу как недопустимый");
    default: break;
    }
    return QStringLiteral("системная ошибка № %1").arg(error);
}

QString ofSqlite(int code, int systemError)
{
    // The low byte of an extended SQLite code is its primary code: 778 (a failed write) is 3 * 256
    // + 10, and 10 is SQLITE_IOERR. Without the mask, extended codes would all miss these cases.
    switch (code & 0xff) {
    case SQLITE_CORRUPT: return QStringLiteral("содержимое файла повреждено");
    case SQLITE_NOTADB: return QStringLiteral("файл не похож на базу данных: он повреждён или принадлежит другой программе");
    case SQLITE_FULL: return QStringLiteral("на диске нет свободного места");
    case SQLITE_READONLY: return QStringLiteral("файл доступен только для чтения");
    case SQLITE_BUSY: return QStringLiteral("файл занят другой программой и не освобождается");
    case SQLITE_LOCKED: return QStringLiteral("файл заблокирован");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("доступ к файлу запрещён");
    case SQLITE_NOMEM: return QStringLiteral("не хватило памяти");
    case SQLITE_PROTOCOL: return QStringLiteral("блокировки файла не срабатывают");
    case SQLITE_NOLFS: return QStringLiteral("файл слишком велик для этой системы");
    case SQLITE_CANTOPEN:
        return systemError ? ofErrno(systemError) : QStringLiteral("файл не открывается");
    case SQLITE_IOERR:
        return systemError ? QStringLiteral("ошибка чтения или записи: ") + ofErrno(systemError)
                           : QStringLiteral("ошибка чтения или записи диска");
    default: break;
    }
    // The full code is shown, not the masked one: 2067 stays 2067 rather than 19, which keeps the
    // detail.
    return QStringLiteral("ошибка базы данных № %1").arg(code);
}

QString ofStore(const StoreError &error)
{
    // SQLite says a full disk in more ways than one: a failed write, a log that cannot grow.
    if (error.cause() == StoreError::Cause::DiskFull)
        return ofErrno(error.systemError() == EDQUOT ? EDQUOT : ENOSPC);
    // A SQLite code goes before a bare system error, since ofSqlite() takes both and can join
    // them.
    if (error.code() != 0)
        return ofSqlite(error.code(), error.systemError());
    if (error.systemError() != 0)
        return ofErrno(error.systemError());
    // Reached with both numbers zero, when the cause is all there is to go by. Two causes borrow
    // SQLite's phrases, so the same trouble reads the same either way.
    switch (error.cause()) {
    case StoreError::Cause::DiskFull: break;
    case StoreError::Cause::ReadOnly: return ofSqlite(SQLITE_READONLY, 0);
    case StoreError::Cause::Damaged: return ofSqlite(SQLITE_CORRUPT, 0);
    case StoreError::Cause::NotAStore: return QStringLiteral("на месте файла данных находится что-то другое");
    case StoreError::Cause::Other: break;
    }
    return QStringLiteral("ошибка чтения или записи файла данных");
}

QString sentence(const QString &reason)
{
    // An empty reason stays empty; otherwise it would become a lone full stop.
    if (reason.isEmpty())
        return reason;
    // "файл занят" becomes "Файл занят."; a reason that already ends in a full stop gets no second
    // one.
    return reason.left(1).toUpper() + reason.mid(1) + (reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

} // namespace tarvelo::SystemErrorText
