// Lists that grow with the user's history or with a reply, each with thousands of entries: the
// rows alive stay about a screenful, the first entry is shown, and the whole list, in the tab's
// own list or in the sheet "Показать все" opens, is built as it scrolls in. Each list is first
// tried with a few more entries than a screenful: a list that makes every row at once fails
// there in seconds, before thousands of rows are made one by one.

#include "account/AccountService.h"
#include "account/AccountSheetModel.h"
#include "account/AccountWorld.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvelo::test {
namespace {

/// What a phone shows of a list of short rows at once, with the rows a list keeps ready beyond
/// its edges (and, under a sheet of them all, the list's start).
constexpr int aScreenful = 60;
/// Entries of the first try: more rows than a screenful, few enough to be made at once quickly.
constexpr int probeEntries = aScreenful + 20;

/// A screen in the harness, with what its case needs besides: a context's frame, or a real
/// account service against the loopback server.
struct Scene {
    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    std::unique_ptr<AccountWorld> world;
    std::unique_ptr<VeltAuthService> service;

    Scene() = default;
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;
    ~Scene()
    {
        // The screen goes before the service it reads.
        harness.showInline(QByteArrayLiteral("import QtQuick\nItem {}"));
        AccountService::setShared(nullptr);
    }

    QQuickItem *onTab(const char *file, AppContextID context, const char *tab)
    {
        frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
        return harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
    }
};

QDateTime now()
{
    return Clock::system().now();
}

/// "<text> 0000" ... : entries told apart by their text.
QString numbered(const char *text, int i)
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(text)).arg(i, 4, 10, QLatin1Char('0'));
}

/// One list that grows.
struct GrowingList {
    const char *name;
    /// Entries the case makes, and the most the list holds of them.
    int entries;
    int kept;
    /// Fills the store, the settings or the server with this many entries.
    std::function<void(Scene &, int count)> fill;
    /// Shows the screen; null on failure.
    std::function<QQuickItem *(Scene &)> open;
    /// The view-model's property holding the whole list, and the role of the text a row shows.
    const char *list;
    const char *textRole;
    /// A row's objectName starts with it.
    const char *rowPrefix;
    /// The ListStart showing the list's start, or empty for a list built as it scrolls.
    const char *start;
    /// The list view holding the whole list: the tab's own, or the sheet's.
    const char *view;
    /// The start of a warning the case brings on by design.
    const char *expectedWarning = "";
};

void PrintTo(const GrowingList &c, std::ostream *os)
{
    *os << c.name;
}

/// `count` entries of a context today, each told apart by its value (a work task's title) or
/// by its note.
void contextEntries(Scene &s, const QString &context, const QString &kind, const QString &value, const char *text,
                    int count)
{
    const QDateTime day = Calendar::system().startOfDay(now());
    for (int i = 0; i < count; ++i) {
        const QDateTime at = day.addSecs(i % 1440 * 60);
        s.harness.store().insert(ContextEntry::create({ .contextRaw = context, .date = at, .kind = kind,
                                                        .value = value.isEmpty() ? numbered(text, i) : value,
                                                        .note = value.isEmpty() ? QString() : numbered(text, i) },
                                                      at));
    }
}

const GrowingList growingLists[] = {
    { "work_tasks", 2000, 2000,
      [](Scene &s, int count) { contextEntries(s, QStringLiteral("work"), WorkShiftMarks::taskKind, {}, "Задача", count); },
      [](Scene &s) { return s.onTab("Contexts/Work/WorkContextView.qml", AppContextID::work, "plan"); },
      "tasks", "title", "task-", "", "tabList" },
    { "todays_notes", 2000, 2000,
      [](Scene &s, int count) {
          for (int i = 0; i < count; ++i)
              s.harness.store().insert(NoteEvent::create({ .title = numbered("Заметка", i), .date = now() }, now()));
      },
      [](Scene &s) { return s.onTab("Contexts/Dates/NotesContextView.qml", AppContextID::notes, "home"); },
      "today", "title", "note-", "", "tabList" },
    { "intimate_month", 2000, 2000, [](Scene &s, int count) {
          contextEntries(s, QStringLiteral("intimate"), QStringLiteral("intimate"), QStringLiteral("solo"), "Запись", count);
      },
      [](Scene &s) { return s.onTab("Contexts/Cycle/IntimateContextView.qml", AppContextID::intimate, "home"); },
      "monthEntries", "noteText", "monthEntry-", "", "tabList" },
    { "finished_timers", 2000, 2000,
      [](Scene &s, int count) {
          const Calendar calendar = Calendar::system();
          for (int i = 0; i < count; ++i) {
              ImportantDate *timer = s.harness.store().insert(ImportantDate::create(
                  { .title = numbered("Таймер", i), .date = calendar.addingDays(-3000 + i, now()), .emoji = QStringLiteral("⏱") },
                  now()));
              timer->markEnded(calendar.addingDays(-1, now()));
          }
      },
      [](Scene &s) { return s.onTab("Contexts/Dates/MilestonesContextView.qml", AppContextID::milestones, "overview"); },
      "finishedTimers", "title", "finished-", "", "tabList" },
    { "shopping", 2000, 2000,
      [](Scene &s, int count) {
          for (int i = 0; i < count; ++i)
              s.harness.store().insert(ShoppingItem::create({ .name = numbered("Покупка", i), .quantity = 1 }, now().addSecs(i)));
      },
      [](Scene &s) { return s.harness.show(QStringLiteral("Finance/Plan/ShoppingView.qml")); },
      "toBuy", "name", "item-", "", "shoppingList" },
    { "todays_spending", 2000, 2000,
      [](Scene &s, int count) {
          const QDateTime day = Calendar::system().startOfDay(now());
          for (int i = 0; i < count; ++i)
              s.harness.store().insert(SpendingRecord::create({ .title = numbered("Трата", i), .amount = 100, .date = day,
                                                                .category = QStringLiteral("Еда"), .isPlanned = false },
                                                              now().addSecs(-i)));
      },
      [](Scene &s) { return s.harness.show(QStringLiteral("Finance/Home/HomeView.qml")); },
      "todayRecords", "title", "todayRecord-", "todayRecords", "allRowsList" },
    { "mood_moments", 2000, 2000, [](Scene &s, int count) {
          contextEntries(s, QStringLiteral("mood"), QStringLiteral("mood_moment"), QStringLiteral("😐"), "Момент", count);
      },
      [](Scene &s) { return s.onTab("Contexts/Mood/MoodContextView.qml", AppContextID::mood, "home"); },
      "todayMoments", "note", "moodMoment-", "todayMoments", "allRowsList" },
    { "work_vacations", 2000, 2000,
      [](Scene &s, int count) {
          WorkSettings &work = s.harness.settings().work();
          const QString job = work.workJobs().first().id;
          work.setActiveWorkJobId(job);
          QList<WorkVacation> vacations;
          const double start = double(now().toSecsSinceEpoch());
          for (int i = 0; i < count; ++i)
              vacations << WorkVacation { numbered("V", i), job, start + i * 86400.0, start + i * 86400.0, numbered("Отпуск", i) };
          work.setWorkVacations(vacations);
      },
      [](Scene &s) { return s.onTab("Contexts/Work/WorkContextView.qml", AppContextID::work, "home"); },
      "vacations", "text", "vacation-", "vacations", "allRowsList" },
    // A household reply naming 5 000 members: the service keeps a thousand.
    { "household_members", 5000, 1000,
      [](Scene &s, int count) {
          s.world = std::make_unique<AccountWorld>();
          s.service = std::make_unique<VeltAuthService>(*s.world->defaults, s.harness.settings(), s.world->network,
                                                        s.world->secrets, s.world->clock,
                                                        VeltEndpoints::at(s.world->server.origin()));
          AccountService::setShared(s.service.get());
          AccountWorld::signIn(*s.service, QStringLiteral("7"));
          QJsonArray members;
          for (int i = 0; i < count; ++i)
              members.append(QJsonObject { { "id", QStringLiteral("m%1").arg(i) },
                                           { "user_id", QStringLiteral("u%1").arg(i) },
                                           { "display_name", numbered("Участник", i) },
                                           { "role", "member" },
                                           { "status", "active" } });
          s.world->server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"),
                                 LoopbackAccountServer::ScriptedReply::json(
                                     200, QJsonObject { { "success", true },
                                                        { "household", QJsonObject { { "id", "h1" }, { "name", "Дом" },
                                                                                     { "owner_user_id", "7" } } },
                                                        { "members", members } }));
      },
      [](Scene &s) {
          QQuickItem *root = s.harness.show(QStringLiteral("Account/AccountSheetView.qml"));
          auto *vm = ScreenHarness::objectProperty<AccountSheetModel>(root, "viewModel");
          if (!vm || !s.harness.waitForSheet(QStringLiteral("accountSheet"), true)
              || !waitUntil([&] { return s.service->householdLoaded(); }))
              return static_cast<QQuickItem *>(nullptr);
          return root;
      },
      "members", "name", "member-", "members", "allRowsList", "household reply names 5000 members" },
};

/// The rows made and alive in the window, the sheets above the screen included.
int rowsAlive(QQuickItem *item, const QString &prefix)
{
    int rows = item->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        rows += rowsAlive(child, prefix);
    return rows;
}

/// The list over a few more entries than a screenful, on its screen and in the sheet of them
/// all: a fatal failure when it makes more rows than a screenful holds, so that a list made
/// whole fails here, before the case makes thousands of its rows one by one.
void probe(const GrowingList &c, ColorSchemeOption scheme)
{
    Scene s;
    s.harness.useScheme(scheme);
    c.fill(s, probeEntries);
    endTurn();
    QQuickItem *root = c.open(s);
    ASSERT_NE(root, nullptr) << s.harness.warningText();
    s.harness.settle();
    QQuickItem *window = s.harness.window()->contentItem();
    const QString prefix = QString::fromLatin1(c.rowPrefix);
    ASSERT_LE(rowsAlive(window, prefix), aScreenful) << "the list's rows are all made at once";
    if (*c.start) {
        QQuickItem *showAll = s.harness.named(s.harness.named(QString::fromLatin1(c.start)), QStringLiteral("showAllRows"));
        ASSERT_NE(showAll, nullptr);
        s.harness.tap(showAll);
        ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("allRowsSheet"), true));
        ASSERT_LE(rowsAlive(window, prefix), aScreenful) << "the sheet makes all its rows at once";
    }
}

class GrowingListTest : public ::testing::TestWithParam<std::tuple<GrowingList, ColorSchemeOption>> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }

    /// The row showing `text` is drawn in the window, once scrolled to.
    void expectShown(Scene &s, const QString &text)
    {
        QQuickItem *row = s.harness.textItem(text);
        ASSERT_NE(row, nullptr) << text.toStdString();
        s.harness.scrollIntoView(row);
        EXPECT_TRUE(s.harness.inWindow(row)) << text.toStdString();
    }
};

TEST_P(GrowingListTest, KeepsAScreenfulOfRowsAliveAndShowsTheFirst)
{
    const auto &[c, scheme] = GetParam();
    ASSERT_NO_FATAL_FAILURE(probe(c, scheme));
    Scene s;
    s.harness.useScheme(scheme);
    c.fill(s, c.entries);
    endTurn();
    QQuickItem *root = c.open(s);
    ASSERT_NE(root, nullptr) << s.harness.warningText();
    s.harness.settle();

    auto *rows = ScreenHarness::objectProperty<QAbstractItemModel>(
        ScreenHarness::objectProperty<QObject>(root, "viewModel"), c.list);
    ASSERT_NE(rows, nullptr) << c.list;
    ASSERT_GE(rows->rowCount(), c.kept);
    const int role = rows->roleNames().key(c.textRole, -1);
    ASSERT_GE(role, 0) << c.textRole;
    const auto textOf = [&](int row) { return rows->data(rows->index(row, 0), role).toString(); };
    const QString prefix = QString::fromLatin1(c.rowPrefix);
    QQuickItem *window = s.harness.window()->contentItem();

    const QString scene = QString::fromLatin1(c.name) + QLatin1Char('-') + rawValue(scheme);
    s.harness.render(QStringLiteral("growing-") + scene);
    EXPECT_GT(rowsAlive(window, prefix), 0);
    EXPECT_LE(rowsAlive(window, prefix), aScreenful);
    expectShown(s, textOf(0));

    // The whole list: the tab's own, or the sheet of all the rows.
    if (*c.start) {
        QQuickItem *showAll = s.harness.named(s.harness.named(QString::fromLatin1(c.start)), QStringLiteral("showAllRows"));
        ASSERT_NE(showAll, nullptr);
        EXPECT_EQ(showAll->property("text").toString(), QStringLiteral("Показать все (%1)").arg(rows->rowCount()));
        s.harness.tap(showAll);
        ASSERT_TRUE(s.harness.waitForSheet(QStringLiteral("allRowsSheet"), true));
        s.harness.render(QStringLiteral("growing-all-") + scene);
        EXPECT_LE(rowsAlive(window, prefix), aScreenful);
    }
    QQuickItem *view = s.harness.named(QString::fromLatin1(c.view));
    ASSERT_NE(view, nullptr) << c.view;
    EXPECT_EQ(view->property("count").toInt(), rows->rowCount());
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    s.harness.settle();
    EXPECT_LE(rowsAlive(window, prefix), aScreenful);
    expectShown(s, textOf(rows->rowCount() - 1));
    QStringList warnings = s.harness.warnings();
    const QString expected = QString::fromUtf8(c.expectedWarning);
    if (!expected.isEmpty())
        warnings.removeIf([&expected](const QString &w) { return w.startsWith(expected); });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A task deleted far down the list: the rows are made anew, and the list stays where it was,
// the next task now at the deleted one's place.
TEST(GrowingListPlaceTest, ARowDeletedFarDownKeepsTheListInPlace)
{
    const GrowingList &tasks = growingLists[0];
    ASSERT_NO_FATAL_FAILURE(probe(tasks, ColorSchemeOption::light));
    Scene s;
    tasks.fill(s, tasks.entries);
    endTurn();
    QQuickItem *root = tasks.open(s);
    ASSERT_NE(root, nullptr) << s.harness.warningText();
    s.harness.settle();
    QObject *vm = ScreenHarness::objectProperty<QObject>(root, "viewModel");
    auto *rows = ScreenHarness::objectProperty<QAbstractItemModel>(vm, tasks.list);
    QQuickItem *view = s.harness.named(QString::fromLatin1(tasks.view));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(view, nullptr);
    const auto roleOf = [rows](const char *name) { return rows->roleNames().key(name); };

    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, 1000), Q_ARG(int, 1)); // ListView.Beginning
    s.harness.settle();
    const qreal before = view->property("contentY").toReal();
    const QString next = rows->data(rows->index(1001, 0), roleOf("title")).toString();
    QMetaObject::invokeMethod(vm, "deleteTask", Q_ARG(QString, rows->data(rows->index(1000, 0), roleOf("key")).toString()));
    endTurn();
    s.harness.settle();

    ASSERT_EQ(rows->rowCount(), 1999);
    EXPECT_EQ(view->property("contentY").toReal(), before);
    QQuickItem *shown = s.harness.textItem(next);
    ASSERT_NE(shown, nullptr) << next.toStdString();
    EXPECT_TRUE(s.harness.inWindow(shown));
    EXPECT_TRUE(s.harness.warnings().isEmpty()) << s.harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Lists, GrowingListTest,
                         ::testing::Combine(::testing::ValuesIn(growingLists),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         caseAndSchemeName);

} // namespace
} // namespace tarvelo::test
