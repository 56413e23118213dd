#include "app/SingleInstance.h"
#include "app/StartFailure.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "platform/SystemErrorText.h"
#include "platform/store/ModelContext.h"
#include "support/HugeFile.h"
#include "support/OrdinaryUser.h"
#include "support/SmallDisk.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvelo::test {
namespace {

using Cause = StartFailure::Cause;

/// The store at `path` with one record in it.
void makeStore(const QString &path)
{
    auto store = ModelContext::open(path, modelSchema());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store->insert(SpendingRecord::create({ .title = QStringLiteral("хлеб"), .amount = Decimal(80), .date = now }, now));
    store->save();
}

/// Why `path` cannot be opened as the store.
std::optional<StoreError> refusalOf(const QString &path)
{
    try {
        ModelContext::open(path, modelSchema());
    } catch (const StoreError &e) {
        return e;
    }
    return std::nullopt;
}

/// `text` with the application's name and `place` (a path) taken out: what must read in Russian.
QString wordsOf(QString text, const QString &place = {})
{
    if (!place.isEmpty())
        text.remove(place);
    return text.remove(QStringLiteral("Tarvelo"));
}

/// A link in place of `path` that leads to itself: nobody, root included, can open it.
bool makeLinkLoop(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QFile::link(QFileInfo(path).fileName(), path);
}

const QString linkLoop = QStringLiteral("Символьные ссылки на пути ведут по кругу.");
const QString permissionDenied = QStringLiteral("Доступ запрещён правами файла или папки.");

// What the window says comes from the store's reason where it has one, and from the folder as
// it stands where it has not: each real obstacle, the folder or file it names (a log or journal
// that cannot be opened by its own name, not the store's), and why in words of its own, the
// system's English left to the log.
TEST(StartFailureTest, NamesWhatStandsInTheWayAndWhere)
{
    struct Case {
        const char *name;
        /// Makes the obstacle in `home` and the failure it gives; null when it cannot be made here.
        std::function<StartFailure *(const QString &home, QString &place)> make;
        Cause cause;
        const char *placeLabel;
        QString detail; ///< empty: any, as long as it reads in Russian
        /// Made and met with an ordinary user's rights: root may open a file of any mode.
        bool asOrdinaryUser = false;
    };
    // Mode 000: not even its owner may open the file, without root's rights.
    const auto unopenable = [](const QString &path) {
        QFile file(path);
        return (file.exists() || file.open(QIODevice::WriteOnly)) && file.setPermissions({});
    };
    const auto onStore = [](const std::function<bool(const QString &store)> &spoil) {
        return [spoil](const QString &home, QString &place) -> StartFailure * {
            place = QDir(home).filePath(QStringLiteral("data/default.store"));
            makeStore(place);
            if (!spoil(place))
                return nullptr;
            const std::optional<StoreError> refused = refusalOf(place);
            return refused ? StartFailure::ofStore(place, *refused) : nullptr;
        };
    };
    // One of the store's other files spoilt, on a first start (`fresh`) or over a stored store.
    const auto besideTheStore = [](const char *suffix, bool fresh, const std::function<bool(const QString &file)> &spoil) {
        return [=](const QString &home, QString &place) -> StartFailure * {
            const QString store = QDir(home).filePath(QStringLiteral("data/default.store"));
            if (!fresh)
                makeStore(store);
            place = store + QLatin1String(suffix);
            if (!spoil(place))
                return nullptr;
            const std::optional<StoreError> refused = refusalOf(store);
            return refused ? StartFailure::ofStore(store, *refused) : nullptr;
        };
    };
    const Case cases[] = {
        { "read_only_store", onStore([](const QString &s) { return QFile::setPermissions(s, QFileDevice::ReadOwner); }),
          Cause::ReadOnlyStore, "Файл", {} },
        { "damaged_store",
          onStore([](const QString &s) {
              damageIdentityIndex(s, "SpendingRecord");
              return true;
          }),
          Cause::DamagedStore, "Файл", QStringLiteral("Проверка нашла в файле повреждённые страницы.") },
        { "fifo_in_place_of_the_log", besideTheStore("-wal", false, makeFifo), Cause::NotAStore, "Файл",
          QStringLiteral("На месте файла находится именованный канал.") },
        { "link_loop_in_place_of_the_log", besideTheStore("-wal", false, makeLinkLoop), Cause::NotAStore, "Файл",
          linkLoop },
        { "link_loop_in_place_of_the_journal_at_the_first_start", besideTheStore("-journal", true, makeLinkLoop),
          Cause::NotAStore, "Файл", linkLoop },
        { "log_the_user_may_not_open", besideTheStore("-wal", false, unopenable), Cause::UnopenableFile, "Файл",
          permissionDenied, true },
        // A store kept with a rollback journal, as older builds did, and the journal of a write
        // that was cut short: it must be read to roll the write back.
        { "journal_the_user_may_not_open_beside_an_older_store",
          besideTheStore("-journal", false,
                         [=](const QString &journal) {
                             const QString store = journal.chopped(int(std::strlen("-journal")));
                             sqlite3 *db = nullptr;
                             const bool older = sqlite3_open(store.toUtf8().constData(), &db) == SQLITE_OK
                                 && sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
                             sqlite3_close(db);
                             QFile cut(journal);
                             return older && cut.open(QIODevice::WriteOnly) && cut.write("a write cut short") > 0
                                 && unopenable(journal);
                         }),
          Cause::UnopenableFile, "Файл", permissionDenied, true },
        { "held_and_silent",
          [](const QString &home, QString &place) {
              place = QDir(home).filePath(QStringLiteral("data"));
              return StartFailure::ofFolder(place, QStringLiteral("another Tarvelo holds it"), true);
          },
          Cause::FolderHeld, "Папка",
          QStringLiteral("Папку держит другой процесс, и на просьбу показать своё окно он не ответил.") },
        { "a_file_where_the_folder_goes",
          [](const QString &home, QString &place) {
              place = QDir(home).filePath(QStringLiteral("data"));
              QFile file(place);
              file.open(QIODevice::WriteOnly);
              SingleInstance instance(place);
              QString error;
              return instance.start(&error, 1000) == SingleInstance::Outcome::Failed
                  ? StartFailure::ofFolder(place, error, false)
                  : nullptr;
          },
          Cause::Other, "Файл", QStringLiteral("На месте папки данных находится файл.") },
        { "lock_file_the_user_may_not_read",
          [=](const QString &home, QString &place) -> StartFailure * {
              const QString folder = QDir(home).filePath(QStringLiteral("data"));
              place = QDir(folder).filePath(QStringLiteral("tarvelo.lock"));
              if (!QDir().mkpath(folder) || !unopenable(place))
                  return nullptr;
              SingleInstance instance(folder);
              QString error;
              return instance.start(&error, 1000) == SingleInstance::Outcome::Failed
                  ? StartFailure::ofFolder(folder, error, false)
                  : nullptr;
          },
          Cause::UnreadableLock, "Файл", permissionDenied, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QString place;
        std::unique_ptr<StartFailure> failure;
        if (c.asOrdinaryUser) {
            ASSERT_TRUE(handOver(home.path()));
            ASSERT_TRUE(asOrdinaryUser([&] { failure.reset(c.make(home.path(), place)); }));
        } else {
            failure.reset(c.make(home.path(), place));
        }
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->cause(), c.cause);
        EXPECT_EQ(failure->place(), place);
        EXPECT_EQ(failure->placeLabel(), QString::fromUtf8(c.placeLabel));
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(failure->detail(), c.detail);
        }
        for (const QString &text : { failure->title(), failure->message(), failure->detail() }) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_TRUE(readsInRussian(wordsOf(text))) << text.toStdString();
        }
        // The system's own words go to the log, not into the window.
        EXPECT_FALSE(failure->logReason().isEmpty());
        EXPECT_NE(failure->detail(), failure->logReason());
    }
}

// What the system or SQLite can answer a start is said in Russian, each in words of its own.
TEST(StartFailureTest, SaysEverySystemAndStoreReasonInRussian)
{
    QStringList said;
    for (const int error : { EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENOENT, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG, EMFILE,
                             ENFILE, EIO, EBUSY, EAGAIN, ENOLCK, ENXIO, EEXIST, ENOMEM, EFBIG, ESTALE, EINVAL })
        said << SystemErrorText::ofErrno(error);
    for (const int code : { SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_FULL, SQLITE_READONLY, SQLITE_BUSY, SQLITE_LOCKED,
                            SQLITE_PERM, SQLITE_NOMEM, SQLITE_PROTOCOL, SQLITE_NOLFS, SQLITE_IOERR, SQLITE_CANTOPEN })
        said << SystemErrorText::ofSqlite(code, 0);
    for (const QString &text : said) {
        EXPECT_TRUE(readsInRussian(text)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("№"))) << text.toStdString(); // not the words for an unknown one
    }
    // SQLite's extended codes and the system's error behind a failed open or write.
    EXPECT_EQ(SystemErrorText::ofSqlite(SQLITE_CANTOPEN, EACCES), SystemErrorText::ofErrno(EACCES));
    EXPECT_EQ(SystemErrorText::ofSqlite(SQLITE_READONLY_DBMOVED, 0), SystemErrorText::ofSqlite(SQLITE_READONLY, 0));
    EXPECT_EQ(SystemErrorText::ofSqlite(SQLITE_IOERR_WRITE, EIO),
              QStringLiteral("ошибка чтения или записи: ") + SystemErrorText::ofErrno(EIO));
    EXPECT_TRUE(readsInRussian(SystemErrorText::ofErrno(12345)));
    EXPECT_EQ(SystemErrorText::sentence(SystemErrorText::ofErrno(ELOOP)), linkLoop);
}

// On a disk of its own: a data folder nobody may write (root included), and a first start
// with no room for the store.
TEST(StartFailureTest, NamesAReadOnlyFolderAndAFullDisk)
{
    {
        SCOPED_TRACE("read-only data folder");
        SmallDisk disk(1024);
        if (!disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
        const QString folder = disk.filePath(QStringLiteral("Tarvelo/Tarvelo"));
        makeStore(QDir(folder).filePath(QStringLiteral("default.store")));
        ASSERT_TRUE(disk.setReadOnly(true));
        SingleInstance instance(folder);
        QString error;
        ASSERT_EQ(instance.start(&error, 1000), SingleInstance::Outcome::Failed);
        const std::unique_ptr<StartFailure> failure(StartFailure::ofFolder(folder, error, false));
        EXPECT_EQ(failure->cause(), Cause::ReadOnlyFolder) << error.toStdString();
        EXPECT_EQ(failure->place(), folder);
        EXPECT_EQ(failure->title(), QStringLiteral("Папка данных недоступна для записи"));
        // A folder still to be made under it names the folder that refuses it.
        const std::unique_ptr<StartFailure> deeper(StartFailure::ofFolder(QDir(folder).filePath(QStringLiteral("a/b")), error, true));
        EXPECT_EQ(deeper->cause(), Cause::ReadOnlyFolder);
        EXPECT_EQ(deeper->place(), folder);
        ASSERT_TRUE(disk.setReadOnly(false));
    }
    {
        SCOPED_TRACE("first start on a full disk");
        SmallDisk disk(1024);
        const QString folder = disk.filePath(QStringLiteral("Tarvelo/Tarvelo"));
        ASSERT_TRUE(disk.fill(0));
        SingleInstance instance(folder);
        ASSERT_EQ(instance.start(nullptr, 1000), SingleInstance::Outcome::Running);
        const QString store = QDir(folder).filePath(QStringLiteral("default.store"));
        const std::optional<StoreError> refused = refusalOf(store);
        ASSERT_TRUE(refused);
        const std::unique_ptr<StartFailure> failure(StartFailure::ofStore(store, *refused));
        EXPECT_EQ(failure->cause(), Cause::DiskFull) << refused->message().toStdString();
        EXPECT_EQ(failure->place(), folder);
        EXPECT_EQ(failure->title(), QStringLiteral("На диске нет места"));
    }
}

QQuickWindow *shownWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            return quick;
    return nullptr;
}

/// The item named `name` below `item`, through the visual tree.
QQuickItem *itemNamed(QQuickItem *item, const char *name)
{
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

QString textOf(QQuickWindow *window, const char *name)
{
    QQuickItem *item = itemNamed(window->contentItem(), name);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

/// Every text the window shows, through the visual tree.
void shownTexts(QQuickItem *item, QStringList &texts)
{
    if (item->isVisible() && item->property("text").isValid())
        texts << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        shownTexts(child, texts);
}

// The window as the start shows it, light and dark: every text the failure gives, the path as
// plain text, every word of it in Russian, and "Закрыть" ends the wait with the exit code of a
// failed start.
TEST(StartFailureTest, TheWindowShowsTheFailureAndItsButtonCloses)
{
    const QPalette before = QGuiApplication::palette();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette palette = before;
        palette.setColor(QPalette::Window, dark ? QColor(20, 20, 20) : QColor(240, 240, 240));
        QGuiApplication::setPalette(palette);
        StartFailure failure(Cause::UnopenableFile,
                             QStringLiteral("/home/user/.local/share/Tarvelo/Tarvelo/<b>default</b>.store-wal"),
                             SystemErrorText::sentence(SystemErrorText::ofErrno(EACCES)),
                             QStringLiteral("cannot read the store: unable to open database file"));
        bool checked = false;
        QTimer::singleShot(0, [&] {
            // Whatever is found missing, the window's loop ends: the test fails, never waits.
            auto endLoop = qScopeGuard([] { QCoreApplication::exit(0); });
            QQuickWindow *window = shownWindow();
            if (!window) {
                ADD_FAILURE() << "no window";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(textOf(window, "startFailureCaption"), StartFailure::caption());
            EXPECT_EQ(textOf(window, "startFailureTitle"), failure.title());
            EXPECT_EQ(textOf(window, "startFailureMessage"), failure.message());
            EXPECT_EQ(textOf(window, "startFailurePlace"), failure.place());
            EXPECT_EQ(textOf(window, "startFailureDetail"), failure.detail());
            QStringList texts;
            shownTexts(window->contentItem(), texts);
            EXPECT_TRUE(texts.contains(StartFailure::detailLabel()));
            EXPECT_TRUE(texts.contains(StartFailure::closeText()));
            for (const QString &text : std::as_const(texts))
                EXPECT_TRUE(readsInRussian(wordsOf(text, failure.place()))) << text.toStdString();
            const QImage picture = window->grabWindow();
            EXPECT_FALSE(picture.isNull());
            QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/app"));
            picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/app/start-failure-%1.png").arg(dark ? "dark" : "light"));
            QQuickItem *button = itemNamed(window->contentItem(), "startFailureClose");
            if (!button) {
                ADD_FAILURE() << "no close button";
                return;
            }
            endLoop.dismiss();
            checked = true;
            QMetaObject::invokeMethod(button, "clicked");
        });
        EXPECT_EQ(failure.showAndWait(), 1);
        EXPECT_TRUE(checked);
        EXPECT_EQ(shownWindow(), nullptr);
    }
    QGuiApplication::setPalette(before);
}

} // namespace
} // namespace tarvelo::test
