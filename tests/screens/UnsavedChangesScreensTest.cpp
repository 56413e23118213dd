#include "app/SaveFailureNotice.h"
#include "model/SpendingRecord.h"
#include "screens/ScreenHarness.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QHash>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <tuple>

namespace tarvelo::test {
namespace {

/// Why a change cannot be saved, and what the strip says then.
struct Cause {
    const char *name;
    bool fullDisk; ///< a store on a disk with no room; else the shown store's commits fail
    const char *text;
};

const Cause causes[] = {
    { "failing", false, "Изменения не сохранены" },
    { "full_disk", true, "Изменения не сохранены: на диске нет свободного места" },
};

void PrintTo(const Cause &cause, std::ostream *os)
{
    *os << cause.name;
}

void spend(ModelContext &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Хлеб"), .amount = Decimal(60), .date = now }, now));
}

class UnsavedChangesStripTest : public ::testing::TestWithParam<std::tuple<Cause, ColorSchemeOption>> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }
};

/// Where the shown screen and each of its texts at its top (where a strip comes, above the
/// rows a change adds) stand in the window.
QHash<QQuickItem *, QPointF> screenTopAt(const ScreenHarness &harness)
{
    QHash<QQuickItem *, QPointF> at;
    QQuickItem *router = harness.named(QStringLiteral("contextTabRouter"));
    if (!router)
        return at;
    const QPointF top = router->mapToScene({ 0, 0 });
    at.insert(router, top);
    for (QQuickItem *text : harness.visibleTexts()) {
        const QPointF where = text->mapToScene({ 0, 0 });
        if (router->isAncestorOf(text) && where.y() < top.y() + 100)
            at.insert(text, where);
    }
    return at;
}

/// Every item of `before` that is still there stands where it stood.
void expectUnmoved(const QHash<QQuickItem *, QPointF> &before, const QHash<QQuickItem *, QPointF> &after)
{
    ASSERT_GT(before.size(), 1) << "no text at the screen's top";
    int kept = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.contains(it.key())) {
            ++kept;
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key()->property("text").toString().toStdString();
        }
    EXPECT_EQ(kept, before.size());
}

// While a change waits unsaved the shell shows a strip saying so (and why, for a full disk),
// whole on the narrowest phone in both schemes; it stays through the retries and goes once the
// change is saved. It lies over the screen as it comes and goes: nothing under the finger moves.
TEST_P(UnsavedChangesStripTest, StaysWhileAChangeWaitsAndGoesOnceSaved)
{
    const auto &[cause, scheme] = GetParam();
    bool failing = false; // before the harness: its store's close saves through the hook
    ScreenHarness harness;
    harness.useScheme(scheme);
    harness.window()->resize(320, harness.window()->height());
    std::optional<SmallDisk> disk;
    std::unique_ptr<ModelContext> diskStore;
    SaveFailureNotice notice;
    if (cause.fullDisk) {
        disk.emplace(1024);
        if (!disk->mounted())
            GTEST_SKIP() << "no disk of its own: " << disk->whyNot().toStdString();
        diskStore = ModelContext::open(QDir(disk->path()).filePath(QStringLiteral("default.store")), modelSchema());
        notice.watch(*diskStore);
        ASSERT_TRUE(disk->fill(0));
    } else {
        harness.store().setFaultHookForTesting([&failing](int, bool commit) { return failing && commit; });
        notice.watch(harness.store());
    }
    notice.watch(harness.defaults());
    SaveFailureNotice::install(&notice);
    const auto uninstall = qScopeGuard([] { SaveFailureNotice::install(nullptr); });
    ModelContext &store = cause.fullDisk ? *diskStore : harness.store();
    const QString name = QStringLiteral("unsaved-%1-%2").arg(QLatin1String(cause.name), rawValue(scheme));

    ASSERT_NE(harness.show(QStringLiteral("App/RootView.qml")), nullptr) << harness.warningText();
    EXPECT_EQ(harness.named(QStringLiteral("unsavedBanner")), nullptr);
    const QHash<QQuickItem *, QPointF> before = screenTopAt(harness);

    QSignalSpy tries(&store, &ModelContext::saveFailed);
    failing = true;
    spend(store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("unsavedBanner")) != nullptr; }, 5000));
    EXPECT_NE(harness.textItem(QString::fromUtf8(cause.text)), nullptr);
    harness.render(name);
    expectUnmoved(before, screenTopAt(harness));
    // The store tries again on its own, and fails alike: the strip stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tries.size() >= 2; }, 10000));
    EXPECT_NE(harness.named(QStringLiteral("unsavedBanner")), nullptr);

    failing = false;
    if (disk)
        disk->makeRoom();
    ASSERT_TRUE(store.saveNow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("unsavedBanner")) == nullptr; }, 5000));
    harness.render(name + QStringLiteral("-saved"));
    expectUnmoved(before, screenTopAt(harness));
    endTurn();
    // The store logs each failed try; nothing else may warn.
    QStringList others = harness.warnings();
    others.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Saving failed, the changes are kept")); });
    EXPECT_TRUE(others.isEmpty()) << others.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Causes, UnsavedChangesStripTest,
                         ::testing::Combine(::testing::ValuesIn(causes),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         caseAndSchemeName);

} // namespace
} // namespace tarvelo::test
