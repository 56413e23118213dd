#include "app/QuitGuard.h"
#include "app/TarveloApp.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "support/QuietServices.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tarvelo::test {
namespace {

std::unique_ptr<SpendingRecord> purchase(const QString &title)
{
    const QDateTime at(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    return SpendingRecord::create({ .title = title, .amount = Decimal(250), .date = at }, at);
}

/// A store and a settings file on a disk of their own, with changes of each waiting for room.
struct FullDisk {
    SmallDisk disk { 1024 };
    QString storePath = QDir(disk.filePath(QStringLiteral("data"))).filePath(QStringLiteral("default.store"));
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<ModelContext> store;
    QString added;

    /// Fills the disk and makes the changes; false when the saves did not fail.
    bool fillAndChange()
    {
        defaults = std::make_unique<Defaults>(QDir(disk.filePath(QStringLiteral("data"))).filePath(QStringLiteral("defaults.json")));
        store = ModelContext::open(storePath, modelSchema());
        if (!disk.fill(0))
            return false;
        QSignalSpy failed(store.get(), &ModelContext::saveFailed);
        added = store->insert(purchase(QStringLiteral("сыр")))->identity();
        defaults->setString("note", QStringLiteral("ждёт места"));
        endTurn();
        return !failed.isEmpty() && store->hasChanges() && !defaults->flush();
    }
};

// While a save waits for room the window may not simply close: it says the changes would be
// lost, and on a disk with room again the same close saves them and goes.
TEST(QuitGuardTest, AskedToCloseItSavesWhatWaitsOrSaysItWouldBeLost)
{
    for (const bool room : { true, false }) {
        SCOPED_TRACE(room ? "room again" : "quit anyway");
        FullDisk full;
        if (!full.disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << full.disk.whyNot().toStdString();
        ASSERT_TRUE(full.fillAndChange());
        QuitGuard guard(*full.defaults);
        guard.setProperty("modelContext", QVariant::fromValue<QObject *>(full.store.get()));

        EXPECT_FALSE(guard.mayClose());
        EXPECT_TRUE(guard.message().contains(QStringLiteral("нет места"))) << guard.message().toStdString();
        EXPECT_TRUE(guard.message().contains(QStringLiteral("будут потеряны")));
        if (room) {
            full.disk.makeRoom();
            EXPECT_TRUE(guard.mayClose());
            EXPECT_FALSE(full.store->hasChanges());
            full.store.reset();
            EXPECT_NE(ModelContext::open(full.storePath, modelSchema())->find<SpendingRecord>(full.added), nullptr);
            EXPECT_EQ(Defaults(full.defaults->filePath()).string("note"), QStringLiteral("ждёт места"));
        } else {
            guard.quitAnyway();
            EXPECT_TRUE(guard.mayClose());
            full.disk.makeRoom(); // for the store's own last save, as the test ends
        }
    }
}

// The window itself: its close is held and the question asked; "Выйти без сохранения" closes it.
TEST(QuitGuardTest, TheWindowAsksBeforeClosingOnUnsavedChanges)
{
    FullDisk full;
    if (!full.disk.mounted())
        GTEST_SKIP() << "no disk of its own: " << full.disk.whyNot().toStdString();
    QuietServices services;
    // A program of its own: the shared settings store is made here, on this disk, first.
    Defaults::setStandardFilePath(QDir(full.disk.filePath(QStringLiteral("data"))).filePath(QStringLiteral("tarvelo-defaults.json")));
    // The test goes on after the window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto quitsAgain = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
    ASSERT_TRUE(full.fillAndChange());
    ModelContext *store = full.store.get();
    TarveloApp app(std::move(full.store));
    QQmlApplicationEngine engine;
    app.load(engine);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    endTurn();
    // The question is made when first asked, not with the window.
    EXPECT_EQ(window->findChild<QObject *>(QStringLiteral("quitWithoutSaving")), nullptr);

    window->close();
    endTurn();
    QObject *ask = window->findChild<QObject *>(QStringLiteral("quitWithoutSaving"));
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ask->property("opened").toBool() || ask->property("visible").toBool());
    EXPECT_TRUE(store->hasChanges());

    QMetaObject::invokeMethod(ask, "confirmed");
    endTurn();
    EXPECT_FALSE(window->isVisible());
    full.disk.makeRoom();
}

} // namespace
} // namespace tarvelo::test
