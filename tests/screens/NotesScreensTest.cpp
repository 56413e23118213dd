/*
 * Shows the notes views in a real window and checks both what appears on screen and what reaches
 * the store. Each test fills or empties the harness's store, puts one tab on a new frame with
 * show(), then finds items by object name or text and taps them, or calls the view model directly.
 * The sheets open and close over several event loop turns, so steps that depend on them wait
 * first. The theme is shared between tests, so the fixture sets it back to light afterwards.
 */
#include "contexts/common/ContextFrame.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NoteEventListModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "contexts/dates/NotesViewModel.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/OverCalendar.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/SystemPalette.h"
#include "ui/theme/Theme.h"
#include "model/settings/DatesSettings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The notes context view in the screen harness, with the app's clock and calendar.
class NotesScreenTest : public ::testing::Test {
protected:
    // A test may end in the dark scheme, as the light and dark loop below does, and the shared
    // theme would carry that into the next test. The warnings are read last, so those raised by
    // the switch to light or during endTurn() count as well.
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // The tab must be a raw name that appTabFromRaw knows, since its result is dereferenced at
    // once. Each call makes a new frame and a new root, so one test can walk through several tabs.
    // A fatal assertion here leaves only this helper, and the calling test runs on.
    void show(const char *tab, const char *file = "Contexts/Dates/NotesContextView.qml",
              AppContextID context = AppContextID::notes)
    {
        frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
        root = harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Read from the root on each call, so it follows the latest show(). It works only while the
    // notes view is shown: with the milestones view as root the cast would give null.
    NotesViewModel &vm() const { return *root->property("viewModel").value<NotesViewModel *>(); }
    ModelContext &store() { return harness.store(); }

    [[nodiscard]] QQuickItem *textItem(const QString &text) const { return harness.textItem(text); }
    [[nodiscard]] QQuickItem *named(const QString &name) const { return harness.named(name); }
    void tap(QQuickItem *item) const { harness.tap(item); }
    // Waits for the item because it may appear only after a sheet or list has been built, then
    // looks it up again for the tap.
    void tapNamed(const QString &name) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return named(name) != nullptr; })) << name.toStdString();
        harness.tap(named(name));
    }
    void tapText(const QString &text) const { harness.tapText(text); }
    // A sheet that fails to open or close is recorded without stopping the test, so later failures
    // may only follow from this one.
    void waitForSheet(const char *name, bool open) const
    {
        EXPECT_TRUE(harness.waitForSheet(QString::fromLatin1(name), open))
            << name << (open ? " did not open" : " did not close");
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        harness.typeInto(QString::fromLatin1(objectName), text);
    }
    void render(const QString &name) { harness.render(name); }

    ScreenHarness harness;
    // Owned here because showOnFrame receives a plain pointer, and tests also act on the frame
    // directly, as with requestAdd().
    std::unique_ptr<ContextFrame> frame;
    // Null until the first show(), so vm() must not be called before it.
    QQuickItem *root = nullptr;
};

TEST_F(NotesScreenTest, EveryTabTheDaySheetAndTheEditorInLightAndDark)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    // The date lies 36 months back, so the home tab can list this note only because it repeats
    // yearly. It also fills every optional part of a note, to put the longest card in the rendered
    // images.
    store().insert(NoteEvent::create({ .title = QStringLiteral("Годовщина свадьбы"), .date = calendar.addingMonths(-36, now),
                                       .note = QStringLiteral("Забронировать столик в ресторане у реки, взять цветы и торт"),
                                       .emoji = QStringLiteral("🎉"), .isReminder = true, .isYearly = true,
                                       .linkedToMilestones = true },
                                     now));
    // The title holds markup on purpose: a text item that read it as rich text would show a bold
    // word without the tags.
    store().insert(NoteEvent::create({ .title = QStringLiteral("<b>Врач</b>"), .date = calendar.addingDays(2, now),
                                       .emoji = QStringLiteral("💊") },
                                     now));
    // The notes are inserted once and serve both passes. The suffix keeps the images apart:
    // notes-home for light, notes-home-dark for dark.
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_NE(named(QStringLiteral("note-Годовщина свадьбы")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("каждый год")), nullptr);
        render(QStringLiteral("notes-home") + scheme);

        show("calendar");
        EXPECT_NE(named(QStringLiteral("notesCalendar")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Праздники, даты и заметки. Нажми день.")), nullptr);
        render(QStringLiteral("notes-calendar") + scheme);
        // The day is opened through the view model, not by a tap, so this test does not depend on
        // where the cell lies.
        vm().openDay(calendar.startOfDay(now));
        waitForSheet("notesDaySheet", true);
        EXPECT_NE(textItem(QStringLiteral("На этот день")), nullptr);
        render(QStringLiteral("notes-day-sheet") + scheme);
        // The editor opens from the day sheet's own model, so the day sheet has to be open first.
        vm().daySheet()->addNew();
        waitForSheet("noteEventSheet", true);
        EXPECT_NE(textItem(QStringLiteral("Новое событие")), nullptr);
        render(QStringLiteral("notes-editor") + scheme);

        show("overview");
        EXPECT_NE(textItem(QStringLiteral("Предстоящих")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("<b>Врач</b>")), nullptr); // plain text, shown as typed
        render(QStringLiteral("notes-overview") + scheme);

        show("plan");
        EXPECT_NE(textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

// The calendar's marks take the colour scheme: in dark they are the dark system colours, and
// they change with the scheme while the calendar is on screen.
TEST_F(NotesScreenTest, TheCalendarMarksFollowTheColourScheme)
{
    store().replaceAll({});
    harness.settings().dates().setHolidaysMasterEnabled(false); // today may be a holiday, whose mark wins
    const QDateTime now = Clock::system().now();
    store().insert(NoteEvent::create({ .title = QStringLiteral("Позвонить маме"), .date = now, .isReminder = true }, now));
    // The cells are named by ISO date, for example day-2026-03-12, so the name must be built from
    // the same calendar day as the note.
    const QString today = QStringLiteral("day-") + Calendar::system().dateOf(now).toString(Qt::ISODate);
    // Gives an invalid colour while the cell does not exist, which equals neither orange, so the
    // waits below keep polling instead of reading through null.
    const auto dot = [&] {
        QQuickItem *cell = named(today);
        return cell ? cell->property("dotColor").value<QColor>() : QColor();
    };
    Theme::shared()->setDark(true);
    show("calendar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dot() == systemColor(SystemColor::orange, true); }))
        << dot().name(QColor::HexArgb).toStdString();
    render(QStringLiteral("notes-calendar-marks-dark"));
    // There is no show() in between: a colour read only once, when the view was built, would stay
    // at the dark orange and the wait would run out.
    Theme::shared()->setDark(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dot() == systemColor(SystemColor::orange, false); }))
        << dot().name(QColor::HexArgb).toStdString();
}

// Clearing the store comes before show(), so both tabs are built without any notes.
TEST_F(NotesScreenTest, EmptyHome)
{
    store().replaceAll({});
    show("home");
    EXPECT_NE(textItem(QStringLiteral("Нет событий")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Добавь заметку или включи праздники")), nullptr);
    render(QStringLiteral("notes-home-empty"));
    show("overview");
    EXPECT_NE(textItem(QStringLiteral("добавь первое событие")), nullptr);
}

// A newcomer adds a note with a reminder, sends it to the dates, finds it in the milestones
// context and deletes it, by taps and keys only.
TEST_F(NotesScreenTest, NewcomerAddsSendsFindsAndDeletesANote)
{
    store().replaceAll({});
    // The checks below expect exactly one ImportantDate, the one sent from the note. Marking the
    // samples as already seeded keeps them from adding to that count.
    harness.settings().dates().setMilestoneSamplesSeeded(true);
    show("home");
    EXPECT_NE(textItem(QStringLiteral("Нет событий")), nullptr);

    // The frame's plus opens today's sheet; "Добавить ещё" opens the editor.
    frame->requestAdd();
    waitForSheet("notesDaySheet", true);
    EXPECT_NE(textItem(QStringLiteral("Пока пусто")), nullptr);
    tapNamed(QStringLiteral("addNote"));
    waitForSheet("noteEventSheet", true);
    typeInto("noteTitleField", QStringLiteral("Позвонить маме"));
    tapNamed(QStringLiteral("emojiChoice-2"));
    // One tap on each switch has to end in true, which the checks below confirm, so a new note
    // must start with both off.
    tap(root->findChild<QQuickItem *>(QStringLiteral("reminderSwitch")));
    tap(root->findChild<QQuickItem *>(QStringLiteral("sendSwitch")));
    ASSERT_NE(vm().daySheet(), nullptr);
    ASSERT_NE(vm().daySheet()->editor(), nullptr);
    EXPECT_TRUE(vm().daySheet()->editor()->isReminder());
    EXPECT_TRUE(vm().daySheet()->editor()->linkedToMilestones());
    QTest::qWait(300); // the switches' knobs come to rest
    render(QStringLiteral("notes-editor-filled"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("noteEventSheet", false);
    endTurn();
    ASSERT_EQ(store().fetch<NoteEvent>().size(), 1u);
    NoteEvent *saved = store().fetch<NoteEvent>().front();
    EXPECT_EQ(saved->emoji(), "🎂");
    EXPECT_TRUE(saved->isReminder());
    // Saving one note with the send switch on gives two objects: the NoteEvent and an
    // ImportantDate with the same title.
    ASSERT_EQ(store().fetch<ImportantDate>().size(), 1u);
    EXPECT_EQ(store().fetch<ImportantDate>().front()->title(), "Позвонить маме");

    // The sheet lists it; "Готово" closes it and today's list shows the card with the bell.
    EXPECT_TRUE(QTest::qWaitFor([&] { return named(QStringLiteral("dayNote-Позвонить маме")) != nullptr; }));
    tapText(QStringLiteral("Готово"));
    waitForSheet("notesDaySheet", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return named(QStringLiteral("note-Позвонить маме")) != nullptr; }));
    EXPECT_NE(named(QStringLiteral("bell")), nullptr);

    // The milestones context counts down to it.
    show("home", "Contexts/Dates/MilestonesContextView.qml", AppContextID::milestones);
    auto *milestones = root->property("viewModel").value<MilestonesViewModel *>();
    ASSERT_NE(milestones, nullptr);
    // The sent date is the only one in the store, so it must be the selected one.
    EXPECT_EQ(milestones->selectedTitle(), "Позвонить маме");

    // Back in the notes, a tap opens its editor over its day, and "Удалить" deletes it.
    show("home");
    tapNamed(QStringLiteral("note-Позвонить маме"));
    waitForSheet("noteEventSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Редактирование")), nullptr);
    // The button may lie below the visible part of the editor, and a tap needs it on screen.
    harness.scrollIntoView(named(QStringLiteral("deleteNoteButton")));
    render(QStringLiteral("notes-editor-existing"));
    tapNamed(QStringLiteral("deleteNoteButton"));
    waitForSheet("noteEventSheet", false);
    endTurn();
    EXPECT_TRUE(store().fetch<NoteEvent>().empty());
    // The sent date is independent of its note once created, so deleting the note leaves the count
    // at one.
    EXPECT_EQ(store().fetch<ImportantDate>().size(), 1u); // the date stays
    // Deleting closes only the editor. The day sheet beneath is still open and has to be closed
    // before the home list is checked.
    tapText(QStringLiteral("Готово"));
    waitForSheet("notesDaySheet", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Нет событий")) != nullptr; }));

    // From the calendar: a day, "Добавить ещё", a title, and a type picked with a tap where a
    // day of the calendar lies under it; the editor stays with what was typed.
    show("calendar");
    const QDate today = Calendar::system().dateOf(Clock::system().now());
    tapNamed(QStringLiteral("day-") + today.toString(Qt::ISODate));
    waitForSheet("notesDaySheet", true);
    tapNamed(QStringLiteral("addNote"));
    waitForSheet("noteEventSheet", true);
    typeInto("noteTitleField", QStringLiteral("Купить билеты"));
    ASSERT_NE(vm().daySheet(), nullptr);
    // Kept to be compared after the tap: the same pointer means the editor was neither closed nor
    // replaced. It is dereferenced again only once that comparison has passed.
    NoteEventEditorModel *editor = vm().daySheet()->editor();
    ASSERT_NE(editor, nullptr);
    tapOverADay(harness, named(QStringLiteral("emojiChoice-6")), today);
    endTurn();
    ASSERT_NE(vm().daySheet(), nullptr);
    ASSERT_EQ(vm().daySheet()->editor(), editor) << "a day under the editor took the tap";
    EXPECT_EQ(editor->selectedEmojiIndex(), 6);
    EXPECT_EQ(editor->title(), QStringLiteral("Купить билеты"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("noteEventSheet", false);
    endTurn();
    ASSERT_EQ(store().fetch<NoteEvent>().size(), 1u);
    EXPECT_EQ(store().fetch<NoteEvent>().front()->title(), "Купить билеты");
    // Compared with the model's own list at the index tapped above, so the check holds if the
    // choices change.
    EXPECT_EQ(store().fetch<NoteEvent>().front()->emoji(), NoteEventEditorModel::emojiChoices().value(6));
}

} // namespace
} // namespace tarvelo::test
