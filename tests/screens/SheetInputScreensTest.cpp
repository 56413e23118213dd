#include "contexts/common/ContextFrame.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace tarvelo::test {
namespace {

/// The points a finger may land on in a row: its middle and eight around it, so that whatever
/// lies under the sheet at the row's place (a calendar's day, the gap between two weeks, a
/// button) is under one of them.
QList<QPoint> fingerPoints(QQuickItem *item)
{
    QList<QPoint> points;
    for (const qreal fy : { 0.5, 0.2, 0.8 })
        for (const qreal fx : { 0.5, 0.15, 0.85 })
            points << item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    return points;
}

/// One row of a sheet that opens over a screen, and what a tap on it must do.
struct SheetRow {
    QString name;
    /// What the row sets, read from the sheet's view-model or the row.
    std::function<QVariant(ScreenHarness &, QObject *sheetModel)> state;
    /// What it reads after a tap: this value, or (when null) the opposite of what it read before.
    QVariant wanted;
    /// Undoes what the tap opened (a list, a picker, an editor) before the next tap; none: nothing.
    std::function<void(ScreenHarness &)> reset = {};
    /// The part of the row a finger taps (a time row's button); empty: the whole row.
    QString part = {};
};

/// The popups open in the window other than the sheet `sheet` (a picker's list, a time
/// wheel, an editor sheet over it).
QList<QObject *> popupsOver(ScreenHarness &harness, const QString &sheet)
{
    QList<QObject *> open;
    for (QQuickItem *screen : harness.window()->contentItem()->childItems())
        for (QObject *popup : screen->findChildren<QObject *>())
            if (popup->inherits("QQuickPopup") && popup->property("visible").toBool() && popup->objectName() != sheet)
                open << popup;
    return open;
}

/// A tap on the row (or on its `part`) opens something over the sheet; the reset closes it again.
SheetRow opensOver(const QString &row, const QString &sheet, const QString &part = {})
{
    return SheetRow { row, [=](ScreenHarness &harness, QObject *) { return !popupsOver(harness, sheet).isEmpty(); }, true,
                      [=](ScreenHarness &harness) {
                          // A sheet goes as its cancel does; a list or a picker just closes.
                          for (QObject *popup : popupsOver(harness, sheet))
                              QMetaObject::invokeMethod(popup, popup->metaObject()->indexOfMethod("dismiss()") >= 0
                                                                   ? "dismiss" : "close");
                          EXPECT_TRUE(QTest::qWaitFor([&] { return popupsOver(harness, sheet).isEmpty(); }))
                              << "what " << row.toStdString() << " opened stays open";
                          harness.settle();
                      },
                      part };
}

/// A tap on the row puts the keyboard focus in it (a text field).
SheetRow focuses(const QString &row)
{
    return SheetRow { row, [=](ScreenHarness &harness, QObject *) {
                         QQuickItem *item = harness.named(row);
                         for (QQuickItem *at = harness.window()->activeFocusItem(); item && at; at = at->parentItem())
                             if (at == item)
                                 return true;
                         return false;
                     },
                      true };
}

/// Each tap on the row adds one to what `count` reads.
SheetRow adds(const QString &row, std::function<QVariant(ScreenHarness &, QObject *)> count)
{
    return SheetRow { row, std::move(count), {} };
}

/// A sheet opened over a calendar (or another screen), its rows, and how a user gets there.
struct OverSheet {
    const char *name;
    AppContextID context;
    const char *file;
    const char *tab;
    const char *sheet;
    /// Opens the sheet on the screen shown.
    std::function<void(ScreenHarness &)> open;
    /// The view-model of the open sheet, from the screen's (the same object while it stays).
    std::function<QObject *(QObject *screenModel)> sheetModel;
    /// The rows to tap, found once the sheet is open.
    std::function<QList<SheetRow>(ScreenHarness &, QObject *sheetModel)> rows;
    /// What the sheet must keep through every tap (what was typed in it); empty: nothing.
    const char *kept = "";
};

void PrintTo(const OverSheet &c, std::ostream *os)
{
    *os << c.name;
}

QString dayName(int daysFromToday)
{
    const Calendar calendar = Calendar::system();
    return QStringLiteral("day-")
        + calendar.dateOf(calendar.addingDays(daysFromToday, Clock::system().now())).toString(Qt::ISODate);
}

void tapNamed(ScreenHarness &harness, const QString &name)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
    harness.tap(harness.named(name));
    harness.settle();
}

QObject *daySheetOf(QObject *vm)
{
    return ScreenHarness::objectProperty(vm, "daySheet");
}

/// Reads a property of the sheet's view-model.
std::function<QVariant(ScreenHarness &, QObject *)> modelProperty(const char *name)
{
    return [=](ScreenHarness &, QObject *model) { return model->property(name); };
}

/// Reads a property of the row itself.
std::function<QVariant(ScreenHarness &, QObject *)> rowProperty(const QString &row, const char *name)
{
    return [=](ScreenHarness &harness, QObject *) {
        QQuickItem *item = harness.named(row);
        return item ? item->property(name) : QVariant();
    };
}

/// The visible items below `item` whose objectName starts with `prefix` (list rows are no
/// QObject children of their list).
void collect(QQuickItem *item, const QString &prefix, QStringList &names)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName().startsWith(prefix))
        names << item->objectName();
    for (QQuickItem *child : item->childItems())
        collect(child, prefix, names);
}

const OverSheet overSheets[] = {
    // Fault 1 as reported: the kind rows of the shift sheet, over the work calendar.
    { "WorkShiftKinds", AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar", "workShiftDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(1)); }, daySheetOf,
      [](ScreenHarness &, QObject *sheet) {
          QList<SheetRow> rows;
          const QStringList kinds = sheet->property("kindTitles").toStringList();
          for (int i = 0; i < kinds.size(); ++i)
              rows << SheetRow { QStringLiteral("shiftKind-") + kinds[i], modelProperty("kindIndex"), i };
          return rows;
      } },
    // The vacation sheet's emoji tiles, over the work home's quick shift buttons.
    { "WorkVacationPresets", AppContextID::work, "Contexts/Work/WorkContextView.qml", "home", "workVacationSheet",
      [](ScreenHarness &harness) { tapNamed(harness, QStringLiteral("addVacation")); },
      [](QObject *vm) { return ScreenHarness::objectProperty(vm, "vacationSheet"); },
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          for (int i = 0; harness.named(QStringLiteral("vacationPreset-%1").arg(i)); ++i)
              rows << SheetRow { QStringLiteral("vacationPreset-%1").arg(i), modelProperty("presetIndex"), i };
          return rows;
      } },
    // Fault 1's second case: the type emoji of the note editor, over the notes calendar and
    // the day sheet the editor was opened from.
    { "NoteTypes", AppContextID::notes, "Contexts/Dates/NotesContextView.qml", "calendar", "noteEventSheet",
      [](ScreenHarness &harness) {
          tapNamed(harness, dayName(1));
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("notesDaySheet"), true));
          tapNamed(harness, QStringLiteral("addNote"));
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("noteEventSheet"), true));
          harness.typeInto(QStringLiteral("noteTitleField"), QStringLiteral("Позвонить маме"));
      },
      [](QObject *vm) { return ScreenHarness::objectProperty(daySheetOf(vm), "editor"); },
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          for (int i = 0; harness.named(QStringLiteral("emojiChoice-%1").arg(i)); ++i)
              rows << SheetRow { QStringLiteral("emojiChoice-%1").arg(i), modelProperty("selectedEmojiIndex"), i };
          return rows;
      },
      "title" },
    // The cycle day sheet's discharge chips (buttons), over the cycle calendar.
    { "CycleChips", AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "calendar", "cycleDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(0)); }, daySheetOf,
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          QStringList chips;
          collect(harness.named(QStringLiteral("dayDischargeChips")), QStringLiteral("chip-"), chips);
          for (const QString &chip : chips)
              rows << SheetRow { chip, rowProperty(chip, "selected"), {} };
          return rows;
      } },
    // The shift sheet's other rows: the times (wheels over the sheet) and the note.
    { "WorkShiftRows", AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar", "workShiftDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(1)); }, daySheetOf,
      [](ScreenHarness &harness, QObject *sheet) {
          // A shift kind with times: the time rows show.
          QMetaObject::invokeMethod(sheet, "selectKind", Q_ARG(int, 0));
          harness.settle();
          QList<SheetRow> rows;
          for (const char *time : { "shiftStart", "shiftEnd" })
              if (harness.named(QString::fromLatin1(time)))
                  rows << opensOver(QString::fromLatin1(time), QStringLiteral("workShiftDaySheet"), QStringLiteral("timeButton"));
          if (harness.named(QStringLiteral("shiftDayJob")))
              rows << opensOver(QStringLiteral("shiftDayJob"), QStringLiteral("workShiftDaySheet"));
          rows << focuses(QStringLiteral("shiftNote"));
          return rows;
      } },
    // The cycle day sheet's switches, symptoms and note field, over the cycle calendar.
    { "CycleRows", AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "calendar", "cycleDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(0)); }, daySheetOf,
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          for (const char *toggle : { "bleedingSwitch", "ovulationSwitch" })
              if (harness.named(QString::fromLatin1(toggle)))
                  rows << SheetRow { QString::fromLatin1(toggle), rowProperty(QString::fromLatin1(toggle), "checked"), {} };
          QStringList symptoms;
          collect(harness.window()->contentItem(), QStringLiteral("symptom-"), symptoms);
          for (const QString &symptom : symptoms)
              rows << SheetRow { symptom, rowProperty(symptom, "checked"), {} };
          rows << focuses(QStringLiteral("cycleNoteField"));
          return rows;
      } },
    // The intimate day sheet: its type and time pickers, note field and add button, over the
    // intimate calendar.
    { "IntimateRows", AppContextID::intimate, "Contexts/Cycle/IntimateContextView.qml", "calendar", "intimateDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(0)); }, daySheetOf,
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          if (harness.named(QStringLiteral("intimateType")))
              rows << opensOver(QStringLiteral("intimateType"), QStringLiteral("intimateDaySheet"));
          rows << opensOver(QStringLiteral("intimateTime"), QStringLiteral("intimateDaySheet"), QStringLiteral("timeButton"));
          rows << focuses(QStringLiteral("intimateNote"));
          rows << adds(QStringLiteral("addIntimate"), [](ScreenHarness &, QObject *sheet) {
              return ScreenHarness::objectProperty<QAbstractItemModel>(sheet, "entries")->rowCount();
          });
          return rows;
      } },
    // The lunar note sheet's note field, over the lunar calendar.
    { "LunarNote", AppContextID::lunar, "Contexts/Mood/LunarContextView.qml", "calendar", "lunarNoteSheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(1)); },
      daySheetOf,
      [](ScreenHarness &, QObject *) { return QList<SheetRow> { focuses(QStringLiteral("lunarNoteField")) }; } },
    // The finance day sheet's spending and one-time rows open their editors over it, over the
    // finance calendar.
    { "FinanceDay", AppContextID::finance, "Finance/Home/CalendarView.qml", "calendar", "daySheet",
      [](ScreenHarness &harness) {
          const QDateTime now = Clock::system().now();
          const QDateTime today = Calendar::system().startOfDay(now);
          harness.store().insert(OneTimeTransaction::create(
              { .title = "Премия", .amount = 12345, .date = today, .isIncome = true, .category = "Подарки" }, now));
          harness.store().insert(SpendingRecord::create(
              { .title = "Кофе", .amount = 250, .date = today, .category = "Еда", .isPlanned = false }, now));
          endTurn();
          tapNamed(harness, dayName(0));
      },
      daySheetOf,
      [](ScreenHarness &harness, QObject *) {
          QStringList names;
          collect(harness.window()->contentItem(), QStringLiteral("spending-"), names);
          collect(harness.window()->contentItem(), QStringLiteral("oneTime-"), names);
          QList<SheetRow> rows;
          for (const QString &name : names)
              rows << opensOver(name, QStringLiteral("daySheet"));
          return rows;
      } },
    // The mood day sheet's daily picker (buttons), over the mood calendar.
    { "MoodDaily", AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "calendar", "moodDaySheet",
      [](ScreenHarness &harness) { tapNamed(harness, dayName(0)); }, daySheetOf,
      [](ScreenHarness &harness, QObject *) {
          QList<SheetRow> rows;
          for (int i = 0; harness.named(QStringLiteral("dayDailyPicker-%1").arg(i)); ++i) {
              const QString row = QStringLiteral("dayDailyPicker-%1").arg(i);
              rows << SheetRow { row, modelProperty("daily"), harness.named(row)->property("modelData") };
          }
          return rows;
      } },
};

class SheetInput : public ::testing::TestWithParam<std::tuple<OverSheet, ColorSchemeOption>> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }
};

// Every row of a sheet that opens over a calendar, tapped where a finger lands on it: the
// sheet stays (the same sheet, of the same day) and the row acts; nothing under the sheet
// takes the tap (under an X server a calendar day under the row opened its own sheet in
// place of this one).
TEST_P(SheetInput, EveryRowKeepsItsTapInTheSheet)
{
    const auto &[c, scheme] = GetParam();
    const QString sheetName = QString::fromLatin1(c.sheet);
    ScreenHarness harness;
    harness.useScheme(scheme);
    ContextFrame frame(c.context, *appTabFromRaw(QString::fromLatin1(c.tab)), Clock::system());
    // The finance screens stand outside the context frame.
    QQuickItem *root = c.context == AppContextID::finance ? harness.show(QString::fromLatin1(c.file))
                                                          : harness.showOnFrame(QString::fromLatin1(c.file), c.tab, &frame);
    ASSERT_NE(root, nullptr) << harness.warningText();
    QObject *vm = ScreenHarness::objectProperty(root, "viewModel");
    ASSERT_NE(vm, nullptr);

    // A tap puts the keyboard focus in a field only in the active window.
    harness.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness.window()));
    c.open(harness);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(harness.waitForSheet(sheetName, true)) << c.name;
    QObject *sheetModel = c.sheetModel(vm);
    ASSERT_NE(sheetModel, nullptr);
    const QVariant dateText = sheetModel->property("dateText");
    const QVariant kept = *c.kept ? sheetModel->property(c.kept) : QVariant();
    const QList<SheetRow> rows = c.rows(harness, sheetModel);
    ASSERT_FALSE(rows.isEmpty()) << c.name << ": no rows to tap";

    for (const SheetRow &row : rows) {
        for (qsizetype point = 0; point < 9; ++point) {
            // Found and placed anew for each tap: a tap may change what the sheet shows.
            QQuickItem *item = harness.named(row.name);
            if (item && !row.part.isEmpty())
                item = harness.named(item, row.part);
            ASSERT_NE(item, nullptr) << row.name.toStdString();
            (void)harness.window()->grabWindow();
            harness.scrollIntoView(item);
            const QPoint at = fingerPoints(item).at(point);
            const QVariant before = row.state(harness, sheetModel);
            harness.tapAt(at);
            endTurn();
            ASSERT_TRUE(harness.waitForSheet(sheetName, true))
                << c.name << ": the sheet went away on a tap of " << row.name.toStdString() << " at (" << at.x()
                << ", " << at.y() << ")";
            ASSERT_EQ(c.sheetModel(vm), sheetModel)
                << c.name << ": another sheet took this one's place on a tap of " << row.name.toStdString() << " at ("
                << at.x() << ", " << at.y() << ")";
            EXPECT_EQ(sheetModel->property("dateText"), dateText);
            const QVariant after = row.state(harness, sheetModel);
            if (row.wanted.isValid())
                EXPECT_EQ(after, row.wanted) << c.name << ": " << row.name.toStdString() << " at (" << at.x() << ", "
                                             << at.y() << ") did not act";
            else
                EXPECT_NE(after, before) << c.name << ": " << row.name.toStdString() << " at (" << at.x() << ", "
                                         << at.y() << ") did not act";
            if (*c.kept) {
                EXPECT_EQ(sheetModel->property(c.kept), kept) << c.name << ": what was typed was lost";
            }
            if (row.reset)
                row.reset(harness);
        }
    }
    harness.render(QStringLiteral("sheet-input-") + QString::fromLatin1(c.name) + QLatin1Char('-') + rawValue(scheme));
    endTurn();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetInput,
                         ::testing::Combine(::testing::ValuesIn(overSheets),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         caseAndSchemeName);

class MilestoneDayInput : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }
};

// The milestone day sheet gives way to the editor of a new date when its add row is tapped:
// wherever a finger lands on the row, the editor opens for that day, never a day of the
// calendar under the sheet.
TEST_P(MilestoneDayInput, TheAddRowOpensTheEditorForItsDay)
{
    ScreenHarness harness;
    harness.useScheme(GetParam());
    ContextFrame frame(AppContextID::milestones, AppTab::calendar, Clock::system());
    QQuickItem *root = harness.showOnFrame(QStringLiteral("Contexts/Dates/MilestonesContextView.qml"), "calendar", &frame);
    ASSERT_NE(root, nullptr) << harness.warningText();
    QObject *vm = ScreenHarness::objectProperty(root, "viewModel");
    ASSERT_NE(vm, nullptr);
    const QString day = dayName(1).mid(4);
    for (qsizetype point = 0; point < 9; ++point) {
        tapNamed(harness, dayName(1));
        ASSERT_TRUE(harness.waitForSheet(QStringLiteral("milestoneDaySheet"), true));
        QQuickItem *add = harness.named(QStringLiteral("addEvent"));
        ASSERT_NE(add, nullptr);
        (void)harness.window()->grabWindow();
        harness.scrollIntoView(add);
        const QPoint at = fingerPoints(add).at(point);
        harness.tapAt(at);
        ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true))
            << "no editor on a tap at (" << at.x() << ", " << at.y() << ")";
        QObject *editor = ScreenHarness::objectProperty(vm, "editor");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->property("isoDate").toString(), day) << "a tap at (" << at.x() << ", " << at.y() << ")";
        QMetaObject::invokeMethod(vm, "closeEditor");
        ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), false));
        QMetaObject::invokeMethod(vm, "closeDaySheet");
        ASSERT_TRUE(harness.waitForSheet(QStringLiteral("milestoneDaySheet"), false));
    }
    harness.render(QStringLiteral("sheet-input-MilestoneDay-") + rawValue(GetParam()));
    endTurn();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Schemes, MilestoneDayInput, ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return rawValue(info.param).toStdString();
                         });

/// A context whose day sheet a tap on today opens.
struct DaySheetScreen {
    const char *name;
    AppContextID context;
    const char *file;
    const char *sheet;
};

void PrintTo(const DaySheetScreen &c, std::ostream *os)
{
    *os << c.name;
}

const DaySheetScreen daySheetScreens[] = {
    { "Mood", AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "moodDaySheet" },
    { "Cycle", AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "cycleDaySheet" },
    { "Notes", AppContextID::notes, "Contexts/Dates/NotesContextView.qml", "notesDaySheet" },
};

class DaySheetHost : public ::testing::TestWithParam<std::tuple<DaySheetScreen, ColorSchemeOption>> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }
};

// Every context's day sheet is made by the kit's SheetHost (one mechanism decides how a sheet
// is made, takes input and goes): it opens over the calendar with its view-model and is
// destroyed when it closes.
TEST_P(DaySheetHost, TheDaySheetComesAndGoesThroughTheSheetHost)
{
    const auto &[c, scheme] = GetParam();
    const QString sheetName = QString::fromLatin1(c.sheet);
    ScreenHarness harness;
    harness.useScheme(scheme);
    ContextFrame frame(c.context, AppTab::calendar, Clock::system());
    QQuickItem *root = harness.showOnFrame(QString::fromLatin1(c.file), "calendar", &frame);
    ASSERT_NE(root, nullptr) << harness.warningText();
    QObject *vm = ScreenHarness::objectProperty(root, "viewModel");
    ASSERT_NE(vm, nullptr);

    tapNamed(harness, dayName(0));
    ASSERT_TRUE(harness.waitForSheet(sheetName, true)) << c.name;
    auto *view = root->property("daySheetView").value<QQuickItem *>();
    ASSERT_NE(view, nullptr) << c.name << ": no day sheet view";
    EXPECT_TRUE(ScreenHarness::isOfType(view->parentItem(), "SheetHost")) << c.name << ": made by hand, not by the SheetHost";
    QObject *sheetModel = daySheetOf(vm);
    ASSERT_NE(sheetModel, nullptr);
    EXPECT_EQ(ScreenHarness::objectProperty(view, "viewModel"), sheetModel);
    harness.render(QStringLiteral("day-sheet-host-") + QString::fromLatin1(c.name) + QLatin1Char('-') + rawValue(scheme));

    QMetaObject::invokeMethod(sheetModel, "closeRequested");
    ASSERT_TRUE(harness.waitForSheet(sheetName, false)) << c.name;
    EXPECT_EQ(root->property("daySheetView").value<QQuickItem *>(), nullptr);
    endTurn();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Contexts, DaySheetHost,
                         ::testing::Combine(::testing::ValuesIn(daySheetScreens),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         caseAndSchemeName);

} // namespace
} // namespace tarvelo::test
