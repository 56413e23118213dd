#include "app/StartFailure.h"

#include "app/RootViewModel.h"
#include "app/SingleInstance.h"
#include "app/TarveloApp.h"
#include "platform/Logging.h"
#include "platform/SmallFile.h"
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

#include <unistd.h>

namespace tarvelo {

namespace {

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

bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool noRoom(const QString &folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() == 0;
}

/// What stands in the way of the folder `folder` being made and written, as the file
/// system shows it now; none when nothing there explains the failure.
std::optional<std::pair<StartFailure::Cause, QString>> folderObstacle(const QString &folder)
{
    const QString at = deepestExisting(folder);
    if (!QFileInfo(at).isDir())
        return std::nullopt;
    if (!writable(at))
        return std::pair { StartFailure::Cause::ReadOnlyFolder, at };
    if (noRoom(at))
        return std::pair { StartFailure::Cause::DiskFull, at };
    return std::nullopt;
}

/// The one of the store's files (itself, its log, the log's index, its journal) that something
/// else stands in place of; the store itself when none.
QString inPlaceOfTheStore(const QString &path)
{
    for (const char *suffix : { "", "-wal", "-shm", "-journal" }) {
        const QString file = path + QLatin1String(suffix);
        if (SmallFile::look(file).status == SmallFile::Read::Status::NotAFile)
            return file;
    }
    return path;
}

} // namespace

StartFailure::StartFailure(Cause cause, QString place, QString detail, QObject *parent)
    : QObject(parent), m_cause(cause), m_place(std::move(place)), m_detail(std::move(detail))
{
}

StartFailure *StartFailure::ofFolder(const QString &folder, const QString &detail, bool unanswered, QObject *parent)
{
    // A folder that cannot be written also keeps a lock left by a process that died, which then
    // looks like a start that does not answer.
    if (const auto obstacle = folderObstacle(folder))
        return new StartFailure(obstacle->first, obstacle->second, detail, parent);
    return new StartFailure(unanswered ? Cause::FolderHeld : Cause::Other, QDir::cleanPath(folder), detail, parent);
}

StartFailure *StartFailure::ofStore(const QString &path, const StoreError &error, QObject *parent)
{
    const QString folder = QFileInfo(path).absolutePath();
    switch (error.cause()) {
    case StoreError::Cause::Damaged:
        return new StartFailure(Cause::DamagedStore, path, error.message(), parent);
    case StoreError::Cause::NotAStore:
        return new StartFailure(Cause::NotAStore, inPlaceOfTheStore(path), error.message(), parent);
    case StoreError::Cause::DiskFull:
        return new StartFailure(Cause::DiskFull, folder, error.message(), parent);
    case StoreError::Cause::ReadOnly:
    case StoreError::Cause::Other:
        break;
    }
    // SQLite's own words for a folder it cannot write in, or a disk without room, vary.
    if (const auto obstacle = folderObstacle(folder))
        return new StartFailure(obstacle->first, obstacle->second, error.message(), parent);
    if (error.cause() == StoreError::Cause::ReadOnly || (QFileInfo::exists(path) && !writable(path)))
        return new StartFailure(Cause::ReadOnlyStore, path, error.message(), parent);
    return new StartFailure(Cause::Other, path, error.message(), parent);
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
    qCInfo(lcApp).noquote() << QStringLiteral("The start cannot go on (%1): its window says why").arg(m_place);
    QGuiApplication::exec();
    return 1;
}

} // namespace tarvelo
