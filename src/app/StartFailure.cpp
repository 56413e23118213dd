#include "app/StartFailure.h"

#include "app/RootViewModel.h"
#include "app/SingleInstance.h"
#include "app/TarveloApp.h"
#include "platform/Logging.h"
#include "platform/SmallFile.h"
#include "platform/SystemErrorText.h"
#include "platform/TextFace.h"
#include "platform/store/ModelContext.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QStorageInfo>

#include <optional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

namespace {

using SystemErrorText::ofErrno;
using SystemErrorText::sentence;

/// The deepest part of `path` that exists: where a folder still to be made would go.
QString deepestExisting(const QString &path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    return at;
}

bool noRoom(const QString &folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() == 0;
}

/// What keeps a start from its data: the cause, the folder or file, and why in words.
struct Obstacle {
    StartFailure::Cause cause;
    QString place;
    QString reason;
};

/// What stands in the way of the folder `folder` being made and written, as the file
/// system shows it now; none when nothing there explains the failure.
std::optional<Obstacle> folderObstacle(const QString &folder)
{
    const QString at = deepestExisting(folder);
    if (!QFileInfo(at).isDir())
        return std::nullopt;
    if (::access(QFile::encodeName(at).constData(), W_OK) != 0)
        return Obstacle { StartFailure::Cause::ReadOnlyFolder, at,
                          errno == EROFS ? ofErrno(EROFS) : QStringLiteral("нет права записи в эту папку") };
    if (noRoom(at))
        return Obstacle { StartFailure::Cause::DiskFull, at, ofErrno(ENOSPC) };
    return std::nullopt;
}

/// What is at `path` in place of a file, in words; empty when it is a file or nothing is there.
QString inPlaceWords(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return {};
    // A link is never followed, whatever it points at.
    if (S_ISLNK(st.st_mode)) {
        if (::stat(name.constData(), &st) == 0)
            return QStringLiteral("на месте файла находится ссылка");
        return errno == ENOENT ? QStringLiteral("на месте файла находится ссылка на то, чего нет") : ofErrno(errno);
    }
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return {};
    case S_IFIFO:
        return QStringLiteral("на месте файла находится именованный канал");
    case S_IFDIR:
        return QStringLiteral("на месте файла находится папка");
    case S_IFSOCK:
        return QStringLiteral("на месте файла находится сокет");
    default:
        return QStringLiteral("на месте файла находится устройство");
    }
}

const char *const storeSuffixes[] = { "", "-wal", "-shm", "-journal" };

/// The one of the store's files (itself, its log, the log's index, its journal) that something
/// else stands in place of; the store itself when none.
QString inPlaceOfTheStore(const QString &path)
{
    for (const char *suffix : storeSuffixes) {
        const QString file = path + QLatin1String(suffix);
        if (SmallFile::look(file).status == SmallFile::Read::Status::NotAFile)
            return file;
    }
    return path;
}

/// One of the store's files that is there but cannot be opened to be read and written.
struct Unopenable {
    QString file;
    int error = 0;         ///< the errno of opening it to be read and written
    bool readable = false; ///< it opens to be read alone
};

/// The first of the store's files that SQLite would need to open and cannot: the open's
/// failure names no file, and a log or a journal nobody may open reads as the store's.
std::optional<Unopenable> firstUnopenable(const QString &path)
{
    for (const char *suffix : storeSuffixes) {
        const QString file = path + QLatin1String(suffix);
        const QByteArray name = QFile::encodeName(file);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            return Unopenable { file, errno, false };
        }
        const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        const int error = errno;
        const int reading = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (reading >= 0)
            ::close(reading);
        return Unopenable { file, error, reading >= 0 };
    }
    return std::nullopt;
}

/// Why the store refused, in words: SQLite's code where it failed, else the store's own cause.
QString storeWords(const StoreError &error)
{
    if (error.code() != 0)
        return SystemErrorText::ofSqlite(error.code(), error.systemError());
    switch (error.cause()) {
    case StoreError::Cause::Damaged:
        return QStringLiteral("проверка нашла в файле повреждённые страницы");
    case StoreError::Cause::DiskFull:
        return ofErrno(ENOSPC);
    case StoreError::Cause::ReadOnly:
        return QStringLiteral("у файла снято право записи");
    case StoreError::Cause::NotAStore:
        return QStringLiteral("это файл другой программы: в нём нет данных Tarvelo");
    case StoreError::Cause::Other:
        break;
    }
    return QStringLiteral("файл не читается как данные этой версии Tarvelo");
}

/// Why the data folder could not be taken, as it stands now.
QString folderWords(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return QStringLiteral("на месте папки данных находится файл");
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ofErrno(errno);
    ::close(fd);
    return QStringLiteral("папку данных не удалось занять");
}

} // namespace

StartFailure::StartFailure(Cause cause, QString place, QString detail, QString logReason, QObject *parent)
    : QObject(parent), m_cause(cause), m_place(std::move(place)), m_detail(std::move(detail)),
      m_logReason(std::move(logReason))
{
}

StartFailure *StartFailure::ofFolder(const QString &folder, const QString &reason, bool unanswered, QObject *parent)
{
    const auto make = [&](Cause cause, const QString &place, const QString &words) {
        return new StartFailure(cause, place, sentence(words), reason, parent);
    };
    // A folder that cannot be written also keeps a lock left by a process that died, which then
    // looks like a start that does not answer.
    if (const std::optional<Obstacle> obstacle = folderObstacle(folder))
        return make(obstacle->cause, obstacle->place, obstacle->reason);
    const QString place = QDir::cleanPath(folder);
    if (unanswered)
        return make(Cause::FolderHeld, place,
                    QStringLiteral("папку держит другой процесс, и на просьбу показать своё окно он не ответил"));
    if (const std::optional<SingleInstance::UnreadableLock> lock = SingleInstance::unreadableLock(folder))
        return make(Cause::UnreadableLock, lock->path, ofErrno(lock->error));
    return make(Cause::Other, place, folderWords(place));
}

StartFailure *StartFailure::ofStore(const QString &path, const StoreError &error, QObject *parent)
{
    const auto make = [&](Cause cause, const QString &place, const QString &words) {
        return new StartFailure(cause, place, sentence(words), error.message(), parent);
    };
    const QString folder = QFileInfo(path).absolutePath();
    switch (error.cause()) {
    case StoreError::Cause::Damaged:
        return make(Cause::DamagedStore, path, storeWords(error));
    case StoreError::Cause::NotAStore: {
        const QString file = inPlaceOfTheStore(path);
        const QString kind = inPlaceWords(file);
        return make(Cause::NotAStore, file, kind.isEmpty() ? storeWords(error) : kind);
    }
    case StoreError::Cause::DiskFull:
        return make(Cause::DiskFull, folder, storeWords(error));
    case StoreError::Cause::ReadOnly:
    case StoreError::Cause::Other:
        break;
    }
    // SQLite's own words for a folder it cannot write in, or a disk without room, vary.
    if (const std::optional<Obstacle> obstacle = folderObstacle(folder))
        return make(obstacle->cause, obstacle->place, obstacle->reason);
    if (const std::optional<Unopenable> file = firstUnopenable(path)) {
        if (file->file == path && file->readable)
            return make(Cause::ReadOnlyStore, path, ofErrno(file->error));
        return make(Cause::UnopenableFile, file->file, ofErrno(file->error));
    }
    if (error.cause() == StoreError::Cause::ReadOnly)
        return make(Cause::ReadOnlyStore, path, storeWords(error));
    return make(Cause::Other, path, storeWords(error));
}

QString StartFailure::caption()
{
    return QStringLiteral("Запуск невозможен");
}

QString StartFailure::title() const
{
    switch (m_cause) {
    case Cause::ReadOnlyFolder:
        return QStringLiteral("Папка данных недоступна для записи");
    case Cause::ReadOnlyStore:
        return QStringLiteral("Файл данных доступен только для чтения");
    case Cause::DiskFull:
        return QStringLiteral("На диске нет места");
    case Cause::DamagedStore:
        return QStringLiteral("Файл данных повреждён");
    case Cause::NotAStore:
        return QStringLiteral("Файл данных не распознан");
    case Cause::FolderHeld:
        return QStringLiteral("Tarvelo уже запущен");
    case Cause::UnopenableFile:
        return QStringLiteral("Файл данных не открывается");
    case Cause::UnreadableLock:
        return QStringLiteral("Файл блокировки не читается");
    case Cause::Other:
        break;
    }
    return QStringLiteral("Не удалось открыть данные");
}

QString StartFailure::message() const
{
    switch (m_cause) {
    case Cause::ReadOnlyFolder:
        return QStringLiteral("Tarvelo хранит записи и настройки в этой папке и должен иметь право записи в неё. "
                              "Разрешите запись и запустите приложение снова.");
    case Cause::ReadOnlyStore:
        return QStringLiteral("В этом файле хранятся все записи, и Tarvelo сохраняет в него изменения. Разрешите "
                              "запись в файл и запустите приложение снова. Файл не изменён.");
    case Cause::DiskFull:
        return QStringLiteral("На диске не осталось места, и Tarvelo не может создать или открыть свои данные. "
                              "Освободите место и запустите приложение снова.");
    case Cause::DamagedStore:
        return QStringLiteral("Tarvelo не открывает повреждённый файл и ничего в нём не меняет. Восстановите его из "
                              "резервной копии или перенесите в другое место, чтобы начать с пустыми данными.");
    case Cause::NotAStore:
        return QStringLiteral("На месте файла данных находится что-то другое: не файл или файл другого приложения. "
                              "Tarvelo ничего в нём не меняет. Перенесите его в другое место и запустите приложение "
                              "снова.");
    case Cause::FolderHeld:
        return QStringLiteral("Другой запуск приложения занял эту папку данных, но не отвечает. Закройте его и "
                              "запустите приложение снова.");
    case Cause::UnopenableFile:
        return QStringLiteral("Этот файл — часть данных Tarvelo, и приложение не может его открыть. Не удаляйте его: "
                              "в нём могут быть последние записи. Разрешите чтение и запись файла и запустите "
                              "приложение снова.");
    case Cause::UnreadableLock:
        return QStringLiteral("По этому файлу Tarvelo узнаёт, не запущен ли он уже, но прочитать файл не удалось. "
                              "Если приложение не запущено, удалите файл или разрешите его чтение и запустите "
                              "приложение снова.");
    case Cause::Other:
        break;
    }
    return QStringLiteral("Tarvelo не может продолжить запуск. Причина указана ниже.");
}

QString StartFailure::placeLabel() const
{
    switch (m_cause) {
    case Cause::ReadOnlyStore:
    case Cause::DamagedStore:
    case Cause::NotAStore:
    case Cause::UnopenableFile:
    case Cause::UnreadableLock:
        return QStringLiteral("Файл");
    case Cause::ReadOnlyFolder:
    case Cause::DiskFull:
    case Cause::FolderHeld:
        return QStringLiteral("Папка");
    case Cause::Other:
        break;
    }
    return QFileInfo(m_place).isDir() ? QStringLiteral("Папка") : QStringLiteral("Файл");
}

QString StartFailure::detailLabel()
{
    return QStringLiteral("Подробности");
}

QString StartFailure::closeText()
{
    return QStringLiteral("Закрыть");
}

bool StartFailure::dark()
{
    return RootViewModel::deviceIsDark();
}

QObject *StartFailure::theme()
{
    return Theme::shared();
}

QUrl StartFailure::windowUrl()
{
    return QUrl(QStringLiteral("qrc:/Tarvelo/App/StartFailureWindow.qml"));
}

int StartFailure::showAndWait(SingleInstance *instance)
{
    TextFace::install();
    Theme::shared()->setDark(dark());
    QQmlApplicationEngine engine;
    TarveloApp::prepareEngine(engine);
    engine.setInitialProperties({ { QStringLiteral("failure"), QVariant::fromValue<QObject *>(this) } });
    engine.load(windowUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    if (instance)
        connect(instance, &SingleInstance::activationRequested, &engine, [&engine] { TarveloApp::bringToFront(engine); });
    qCInfo(lcApp).noquote() << QStringLiteral("The start cannot go on (%1): %2; its window says why")
                                   .arg(m_place, m_logReason.isEmpty() ? m_detail : m_logReason);
    QGuiApplication::exec();
    return 1;
}

} // namespace tarvelo
