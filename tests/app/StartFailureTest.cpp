#include "app/SingleInstance.h"
#include "app/StartFailure.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"
#include "support/HugeFile.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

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

// What the window says comes from the store's reason where it has one, and from the folder as
// it stands where it has not: each real obstacle, the folder or file it names, and words of its
// own for it.
TEST(StartFailureTest, NamesWhatStandsInTheWayAndWhere)
{
    struct Case {
        const char *name;
        /// Makes the obstacle in `home` and the failure it gives; null when it cannot be made here.
        std::function<StartFailure *(const QString &home, QString &place)> make;
        Cause cause;
        const char *placeLabel;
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
    const Case cases[] = {
        { "read_only_store", onStore([](const QString &s) { return QFile::setPermissions(s, QFileDevice::ReadOwner); }),
          Cause::ReadOnlyStore, "Файл" },
        { "damaged_store",
          onStore([](const QString &s) {
              damageIdentityIndex(s, "SpendingRecord");
              return true;
          }),
          Cause::DamagedStore, "Файл" },
        { "fifo_in_place_of_the_log",
          [](const QString &home, QString &place) -> StartFailure * {
              const QString store = QDir(home).filePath(QStringLiteral("data/default.store"));
              makeStore(store);
              place = store + QStringLiteral("-wal");
              if (!makeFifo(place))
                  return nullptr;
              const std::optional<StoreError> refused = refusalOf(store);
              return refused ? StartFailure::ofStore(store, *refused) : nullptr;
          },
          Cause::NotAStore, "Файл" },
        { "held_and_silent",
          [](const QString &home, QString &place) {
              place = QDir(home).filePath(QStringLiteral("data"));
              return StartFailure::ofFolder(place, QStringLiteral("another Tarvelo holds it"), true);
          },
          Cause::FolderHeld, "Папка" },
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
          Cause::Other, "Файл" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QString place;
        const std::unique_ptr<StartFailure> failure(c.make(home.path(), place));
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->cause(), c.cause);
        EXPECT_EQ(failure->place(), place);
        EXPECT_EQ(failure->placeLabel(), QString::fromUtf8(c.placeLabel));
        EXPECT_FALSE(failure->title().isEmpty());
        EXPECT_FALSE(failure->message().isEmpty());
        EXPECT_FALSE(failure->detail().isEmpty());
    }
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

// The window as the start shows it, light and dark: every text the failure gives, the path as
// plain text, and "Закрыть" ends the wait with the exit code of a failed start.
TEST(StartFailureTest, TheWindowShowsTheFailureAndItsButtonCloses)
{
    const QPalette before = QGuiApplication::palette();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette palette = before;
        palette.setColor(QPalette::Window, dark ? QColor(20, 20, 20) : QColor(240, 240, 240));
        QGuiApplication::setPalette(palette);
        StartFailure failure(Cause::ReadOnlyStore, QStringLiteral("/home/user/.local/share/Tarvelo/Tarvelo/<b>default</b>.store"),
                             QStringLiteral("cannot open the store: the file is read-only"));
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QQuickWindow *window = shownWindow();
            if (!window) {
                ADD_FAILURE() << "no window";
                QCoreApplication::exit(0);
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_EQ(textOf(window, "startFailureCaption"), StartFailure::caption());
            EXPECT_EQ(textOf(window, "startFailureTitle"), failure.title());
            EXPECT_EQ(textOf(window, "startFailureMessage"), failure.message());
            EXPECT_EQ(textOf(window, "startFailurePlace"), failure.place());
            EXPECT_EQ(textOf(window, "startFailureDetail"), failure.detail());
            const QImage picture = window->grabWindow();
            EXPECT_FALSE(picture.isNull());
            QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/app"));
            picture.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/app/start-failure-%1.png").arg(dark ? "dark" : "light"));
            QQuickItem *close = itemNamed(window->contentItem(), "startFailureClose");
            ASSERT_NE(close, nullptr);
            checked = true;
            QMetaObject::invokeMethod(close, "clicked");
        });
        EXPECT_EQ(failure.showAndWait(), 1);
        EXPECT_TRUE(checked);
        EXPECT_EQ(shownWindow(), nullptr);
    }
    QGuiApplication::setPalette(before);
}

} // namespace
} // namespace tarvelo::test
