#include "contexts/common/ContextFrame.h"
#include "contexts/dates/CountdownDialModel.h"
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "model/ImportantDate.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The milestones context view in the screen harness, with the app's clock and calendar.
class MilestonesScreenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    void show(const char *tab)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::milestones, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.show(QStringLiteral("Contexts/Dates/MilestonesContextView.qml"),
                            { { "tab", QString::fromLatin1(tab) },
                              { "frame", QVariant::fromValue<QObject *>(frame.get()) } });
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    MilestonesViewModel &vm() const { return *root->property("viewModel").value<MilestonesViewModel *>(); }
    ModelContext &store() { return harness.store(); }

    QQuickItem *textItem(const QString &text) const { return findText(root->window()->contentItem(), text); }
    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findText(child, text))
                return found;
        return nullptr;
    }
    /// The visible item named `name`, anywhere in the window (sheets included).
    QQuickItem *named(const QString &name) const { return findNamed(root->window()->contentItem(), name); }
    static QQuickItem *findNamed(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findNamed(child, name))
                return found;
        return nullptr;
    }
    void tap(QQuickItem *item) const
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void tapText(const QString &text) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(text) != nullptr; })) << text.toStdString();
        tap(textItem(text));
    }
    void waitForSheet(const char *name, bool open) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QObject *s = root->findChild<QObject *>(QString::fromLatin1(name));
            return open ? s && s->property("opened").toBool() : !s;
        })) << name << (open ? " did not open" : " did not close");
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        auto *field = root->findChild<QQuickItem *>(QString::fromLatin1(objectName));
        ASSERT_NE(field, nullptr) << objectName;
        field->forceActiveFocus();
        QWindow *window = root->window();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(window, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(window, &release);
        }
    }
    void render(const QString &name) { harness.render(name); }

    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(MilestonesScreenTest, EveryTabInLightAndDark)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    ImportantDate *stopped = store().insert(ImportantDate::create(
        { .title = QStringLiteral("Бросил курить"), .date = calendar.addingDays(-30, now), .emoji = QStringLiteral("🚭") },
        calendar.addingDays(-30, now)));
    stopped->markEnded(calendar.addingDays(-2, now));
    store().insert(ImportantDate::create({ .title = QStringLiteral("Очень длинное название важной даты, которое не помещается"),
                                           .date = calendar.addingDays(2, now), .emoji = QStringLiteral("🎓"),
                                           .recurrenceRaw = QStringLiteral("once") },
                                         now));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_TRUE(vm().hasSelection());
        EXPECT_NE(named(QStringLiteral("countdownDial")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("1 из 2")), nullptr); // the fixture's birthday and ours; the stopped one is not upcoming
        render(QStringLiteral("milestones-home") + scheme);

        show("calendar");
        EXPECT_NE(textItem(QStringLiteral("Ближайшие")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Нажми день — добавить. Тап по событию — изменить.")), nullptr);
        render(QStringLiteral("milestones-calendar") + scheme);
        // Today's cell is in the month shown.
        tap(named(QStringLiteral("day-") + calendar.dateOf(now).toString(Qt::ISODate)));
        waitForSheet("milestoneDaySheet", true);
        EXPECT_NE(textItem(QStringLiteral("События дня")), nullptr);
        render(QStringLiteral("milestones-day-sheet") + scheme);

        show("overview");
        EXPECT_NE(textItem(QStringLiteral("Активные")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Завершённые")), nullptr);
        render(QStringLiteral("milestones-timers") + scheme);
        vm().edit(vm().finishedTimers()->row(0).key);
        waitForSheet("importantDateSheet", true);
        EXPECT_NE(textItem(QStringLiteral("Запустить снова")), nullptr);
        render(QStringLiteral("milestones-editor") + scheme);

        show("plan");
        EXPECT_NE(textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

TEST_F(MilestonesScreenTest, EmptyTabs)
{
    store().replaceAll({});
    harness.settings().setMilestoneSamplesSeeded(true);
    show("home");
    EXPECT_NE(textItem(QStringLiteral("Нет событий")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Добавь важную дату с обратным отсчётом")), nullptr);
    render(QStringLiteral("milestones-home-empty"));
    show("overview");
    EXPECT_NE(textItem(QStringLiteral("Нет таймеров")), nullptr);
    render(QStringLiteral("milestones-timers-empty"));
}

// A newcomer adds a date, turns its dial, stops and restarts its timer, copies a holiday into
// the dates and deletes a date, by taps and keys only.
TEST_F(MilestonesScreenTest, NewcomerAddsTurnsStopsRestartsAndDeletes)
{
    store().replaceAll({});
    harness.settings().setMilestoneSamplesSeeded(false);
    show("home");
    // The two samples greet a new user.
    EXPECT_EQ(store().fetch<ImportantDate>().size(), 2u);
    EXPECT_NE(textItem(QStringLiteral("Отпуск")), nullptr);

    // The plus button of the frame opens the editor.
    frame->requestAdd();
    waitForSheet("importantDateSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Важная дата")), nullptr);
    typeInto("titleField", QStringLiteral("Экзамен"));
    vm().editor()->setRecurrenceIndex(0); // "Один раз"
    vm().editor()->setDate(Calendar::system().addingDays(3, Clock::system().now()));
    render(QStringLiteral("milestones-editor-new"));
    tapText(QStringLiteral("Добавить"));
    waitForSheet("importantDateSheet", false);
    endTurn();
    ASSERT_EQ(store().fetch<ImportantDate>().size(), 3u);

    // It is the soonest, so the dial shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().selectedTitle() == QStringLiteral("Экзамен"); }));
    EXPECT_NE(textItem(QStringLiteral("Экзамен")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("1 из 3")), nullptr);

    // Turn the dial by a drag and let it go: it rests on a wedge.
    QQuickItem *face = named(QStringLiteral("dialFace"));
    ASSERT_NE(face, nullptr);
    const qreal scale = face->scale();
    auto scene = [&](QPointF p) { return face->mapToScene(p).toPoint(); };
    const QPointF start(134 + 100, 134);
    QTest::mousePress(root->window(), Qt::LeftButton, {}, scene(start));
    for (int degrees = 10; degrees <= 100; degrees += 10) {
        const double a = degrees * M_PI / 180;
        QTest::mouseMove(root->window(), scene(QPointF(134 + 100 * std::cos(a), 134 + 100 * std::sin(a))));
        QTest::qWait(10);
    }
    EXPECT_TRUE(vm().dial()->isDragging());
    QTest::mouseRelease(root->window(), Qt::LeftButton, {},
                        scene(QPointF(134 + 100 * std::cos(100 * M_PI / 180), 134 + 100 * std::sin(100 * M_PI / 180))));
    EXPECT_FALSE(vm().dial()->isDragging());
    EXPECT_NEAR(vm().dial()->rotationOffset(), 120, 1e-6) << "scale " << scale;
    EXPECT_EQ(vm().dial()->emphasizedIndex(), 4);
    QTest::qWait(400);
    render(QStringLiteral("milestones-dial-turned"));

    // A tap on the dial opens the date; its timer is stopped after the question.
    tap(face);
    waitForSheet("importantDateSheet", true);
    tapText(QStringLiteral("Остановить таймер"));
    tapText(QStringLiteral("Остановить"));
    waitForSheet("importantDateSheet", false);
    endTurn();
    ImportantDate *exam = nullptr;
    for (ImportantDate *d : store().fetch<ImportantDate>())
        if (d->title() == QStringLiteral("Экзамен"))
            exam = d;
    ASSERT_NE(exam, nullptr);
    EXPECT_TRUE(exam->isEnded());

    // On the timers tab it is finished; a tap opens it and it starts again.
    show("overview");
    EXPECT_NE(textItem(QStringLiteral("Завершённые")), nullptr);
    tap(named(QStringLiteral("finished-Экзамен")));
    waitForSheet("importantDateSheet", true);
    tapText(QStringLiteral("Запустить снова"));
    waitForSheet("importantDateSheet", false);
    endTurn();
    EXPECT_FALSE(exam->isEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return named(QStringLiteral("active-Экзамен")) != nullptr; }));

    // A holiday of the calendar becomes a date: the chevrons lead to 31 December.
    show("calendar");
    const Calendar calendar = Calendar::system();
    const int year = calendar.component(Calendar::Component::Year, Clock::system().now());
    const QString eve = QStringLiteral("day-") + QDate(year, 12, 31).toString(Qt::ISODate);
    for (int step = 0; step < 12 && !named(eve); ++step) {
        tap(named(QStringLiteral("nextMonth")));
        harness.settle();
    }
    tap(named(eve));
    waitForSheet("milestoneDaySheet", true);
    EXPECT_NE(textItem(QStringLiteral("Канун Нового года")), nullptr);
    tap(named(QStringLiteral("addHoliday-ny_eve")));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *linked = named(QStringLiteral("linked-ny_eve"));
        return linked && linked->isVisible();
    }));
    EXPECT_EQ(store().fetch<ImportantDate>().size(), 4u);
    render(QStringLiteral("milestones-day-sheet-holiday"));
    tapText(QStringLiteral("Готово"));
    waitForSheet("milestoneDaySheet", false);

    // A date is deleted from the timers' menu after the question.
    show("overview");
    QQuickItem *row = named(QStringLiteral("active-Отпуск"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(root->window(), Qt::RightButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    tapText(QStringLiteral("Удалить"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().asksDelete(); }));
    tapText(QStringLiteral("Удалить"));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().fetch<ImportantDate>().size() == 3u; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return named(QStringLiteral("active-Отпуск")) == nullptr; }));
}

} // namespace
} // namespace tarvelo::test
