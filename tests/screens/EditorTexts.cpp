/*
 * Supplies tables of the app's text editors, together with the steps for checking that a stored
 * text survives being opened and confirmed. Each entry holds a name, a sheet, a field, a callable
 * that plants a record with a given text, one that opens its editor, and one that reads the stored
 * text back. Planting has to come first, because the openers look up the planted record or tap an
 * item that stands for it. openEditor() then returns the field, confirmSheet() closes the sheet,
 * and sameText() compares what was read back with what was planted.
 */
#include "screens/EditorTexts.h"

#include "contexts/work/WorkShiftMarks.h"
#include "contexts/work/WorkShiftMeta.h"
#include "model/ContextEntry.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/settings/AppTab.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <QTest>

#include <optional>

namespace tarvelo::test {

// GoogleTest finds this overload by argument-dependent lookup and prints the entry's name in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const EditorText &c, std::ostream *os)
{
    *os << c.name;
}

QQuickItem *openEditor(ScreenHarness &h, std::unique_ptr<ContextFrame> &frame, const EditorText &c)
{
    c.open(h, frame);
    if (::testing::Test::HasFatalFailure() || (c.sheet && !h.waitForSheet(QString::fromLatin1(c.sheet), true)))
        return nullptr;
    h.settle();
    return h.named(QString::fromLatin1(c.field));
}

// Needs an entry with a sheet name, as the closing of that sheet is what shows the confirmation
// went through. The stored text should be read only after this returns.
void confirmSheet(ScreenHarness &h, const EditorText &c)
{
    h.tap(h.named(QStringLiteral("sheetConfirm")));
    ASSERT_TRUE(h.waitForSheet(QString::fromLatin1(c.sheet), false));
    endTurn();
}

::testing::AssertionResult sameText(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Finds the first differing position, so that long texts fail with a short message. For "abcX"
    // against "abcd" it stops at 3 and quotes "X"; for "abc" against "abcde" it also stops at 3,
    // with nothing left to quote. Positions and sizes count UTF-16 units, so an emoji such as 📝
    // counts as two.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " characters where " << expected.size()
                                         << " were expected, parting at " << at << ": \""
                                         << actual.mid(at, 20).toStdString() << "\"";
}

::testing::AssertionResult seen(const ScreenHarness &harness, QQuickItem *item)
{
    // The null check must come first, as every later check reads the item. The order also decides
    // the message: the first reason found is the one reported.
    if (!item)
        return ::testing::AssertionFailure() << "there is none";
    const std::string name = item->objectName().toStdString();
    if (!item->isVisible())
        return ::testing::AssertionFailure() << name << " is hidden";
    if (item->width() <= 0 || item->height() <= 0)
        return ::testing::AssertionFailure() << name << " is " << item->width() << " x " << item->height();
    // An item with zero opacity still reports itself visible in Qt Quick, and opacity() gives only
    // the item's own value. A see-through parent would therefore go unnoticed without walking up
    // the whole chain.
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (up->opacity() <= 0.01)
            return ::testing::AssertionFailure() << name << " is transparent";
    if (!harness.inWindow(item))
        return ::testing::AssertionFailure() << name << " lies beyond the window or is cut by a box";
    return ::testing::AssertionSuccess();
}

// Each tap may open the page that holds the next item, so a name is looked up only when its turn
// comes, and waited for until it lies in the window, not merely until it exists. A missing item is
// a fatal failure that ends the remaining taps.
void tapOneByOne(ScreenHarness &h, const QStringList &names)
{
    for (const QString &name : names) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.named(name) && h.inWindow(h.named(name)); })) << name.toStdString();
        h.tap(h.named(name));
        h.settle();
    }
}

// The ISO form, such as 2024-05-17, serves both as the argument of selectDay and as the tail of a
// calendar cell's object name, "day-2024-05-17".
QString todayKey()
{
    return Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
}

// Looks for the id that plantJob() gives. When the job is gone the result is a default-constructed
// one, so a caller comparing texts sees a mismatch instead of a crash.
WorkJob settingsJob(ScreenHarness &h)
{
    for (const WorkJob &job : h.settings().work().workJobs())
        if (job.id == QStringLiteral("JOB"))
            return job;
    return {};
}

// Replaces the whole job list with a single job under the fixed id "JOB", which settingsJob(), the
// "job-JOB" item and the shift notes all refer to. The list is set before the active id, so that
// the id names a job already there.
void plantJob(ScreenHarness &h, const QString &name, const QString &incomeTitle)
{
    WorkJob job = WorkJob::makeDefault(Clock::system(), Calendar::system());
    job.id = QStringLiteral("JOB");
    job.name = name;
    job.syncPayToFinance = true;
    job.financeIncomeTitle = incomeTitle;
    h.settings().work().setWorkJobs({ job });
    h.settings().work().setActiveWorkJobId(job.id);
}

QQuickItem *showContext(ScreenHarness &h, std::unique_ptr<ContextFrame> &frame, AppContextID context, const char *file,
                        const char *tab)
{
    // The new frame is stored before the view is built, because the view gets only a bare pointer
    // to it. The tab must be a name appTabFromRaw recognises, as the result is dereferenced
    // unchecked.
    frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
    QQuickItem *root = h.showOnFrame(QString::fromLatin1(file), tab, frame.get());
    h.settle();
    return root;
}

namespace {

/// Shows `file` and calls the method of its view-model (and of the objects named after it in
/// `path`, each a property of the one before) with the identity of the only `T`.
template <class T>
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> editWith(const char *file, const char *method,
                                                                                  std::optional<AppContextID> context = {},
                                                                                  const char *tab = "home")
{
    // Everything is captured by value because the callable outlives this call inside a static
    // table. For file, method and tab that copies only the pointers, so they must be string
    // literals or live as long.
    return [=](ScreenHarness &h, std::unique_ptr<ContextFrame> &frame) {
        // Fetched when the editor is opened, not when the table is built, so the record must have
        // been planted by then.
        T *record = onlyRecord<T>(h);
        ASSERT_NE(record, nullptr);
        // With a context the view runs on a ContextFrame at the given tab. Without one it is shown
        // directly, and both frame and tab go unused.
        QQuickItem *root = context ? showContext(h, frame, *context, file, tab) : h.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << h.warningText();
        QObject *vm = ScreenHarness::objectProperty(root, "viewModel");
        ASSERT_NE(vm, nullptr);
        // The method is found by name at run time, so renaming it in the view-model still
        // compiles; the assertion is what catches it.
        ASSERT_TRUE(QMetaObject::invokeMethod(vm, method, Q_ARG(QString, record->identity())));
    };
}

/// The one-time transaction's editor, from today's sheet of the finance calendar.
void openOneTimeEditor(ScreenHarness &h, std::unique_ptr<ContextFrame> &)
{
    QQuickItem *root = h.show(QStringLiteral("Finance/Home/CalendarView.qml"));
    ASSERT_NE(root, nullptr) << h.warningText();
    QObject *calendar = ScreenHarness::objectProperty(root, "viewModel");
    // The day must be selected first, because the sheet read from the calendar on the next line is
    // the one this call opens. The planted transaction is dated now, which puts it on today's
    // sheet.
    QMetaObject::invokeMethod(calendar, "selectDay", Q_ARG(QString, todayKey()));
    QObject *day = ScreenHarness::objectProperty(calendar, "daySheet");
    ASSERT_NE(day, nullptr);
    QMetaObject::invokeMethod(day, "editOneTime", Q_ARG(QString, onlyRecord<OneTimeTransaction>(h)->identity()));
}

void openJobEditor(ScreenHarness &h, std::unique_ptr<ContextFrame> &)
{
    ASSERT_NE(h.show(QStringLiteral("Settings/SettingsView.qml")), nullptr) << h.warningText();
    // Walks the same links a user would, from the profile to the list of calendars, to work, and
    // to the job. The last name ends in the id set by plantJob(), so the job has to be planted
    // before.
    tapOneByOne(h, { QStringLiteral("settingsLink"), QStringLiteral("link-CalendarsListSettingsView.qml"),
                   QStringLiteral("calendar-work"), QStringLiteral("job-JOB") });
}

/// Shows a context's calendar tab and taps today, then the items named.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> onTodaysSheet(AppContextID context, const char *file,
                                                                                    QStringList then = {})
{
    return [=](ScreenHarness &h, std::unique_ptr<ContextFrame> &frame) {
        ASSERT_NE(showContext(h, frame, context, file, "calendar"), nullptr) << h.warningText();
        // Today's cell is always tapped first. With no further names that tap alone has to bring
        // up the editor, as for shifts and lunar notes; the notes context needs one more tap on
        // the note itself.
        tapOneByOne(h, QStringList { QStringLiteral("day-") + todayKey() } + then);
    };
}

// A fixed moment in the middle of the day, so repeated calls on the same day agree and a shift of
// an hour or so cannot move an entry to a neighbouring date.
QDateTime noonToday()
{
    const Calendar cal = Calendar::system();
    const QDate day = cal.dateOf(Clock::system().now());
    return cal.date(day.year(), day.month(), day.day(), 12, 0);
}

void plantEntry(ScreenHarness &h, const char *context, const char *kind, const QString &value, const QString &note)
{
    h.store().insert(ContextEntry::create({ .contextRaw = QString::fromLatin1(context), .date = noonToday(),
                                            .kind = QString::fromLatin1(kind), .value = value, .note = note },
                                          noonToday()));
    h.store().save();
}

// Takes the first entry of the kind. The marker for a missing entry differs from an empty string,
// so a lost record is not mistaken for a text that was stored empty.
QString onlyEntry(ScreenHarness &h, const char *kind)
{
    for (const ContextEntry *e : h.store().fetch<ContextEntry>())
        if (e->kind() == QLatin1String(kind))
            return e->value();
    return QStringLiteral("<none>");
}

// The first line of a shift's note ties it to the job with the id "JOB"; the user's own text
// follows after the line break.
const QString shiftPrefix = QStringLiteral("job:JOB\n");

} // namespace

const std::vector<EditorText> &fieldsOverStoredTexts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for tests that hold on to it. The plant and read lambdas capture nothing and work on
    // whichever harness they are given.
    static const std::vector<EditorText> fields = {
    { "quick_spending_title", "spendSheet", "titleField",
      [](ScreenHarness &h, const QString &text) {
          h.store().insert(SpendingRecord::create({ .title = text, .amount = Decimal(500), .date = Clock::system().now(),
                                                    .category = QStringLiteral("Еда"), .isPlanned = false },
                                                  Clock::system().now()));
      },
      editWith<SpendingRecord>("Finance/Home/HomeView.qml", "editSpending"),
      [](ScreenHarness &h) { return onlyRecord<SpendingRecord>(h)->title(); } },
    { "one_time_title", "oneTimeSheet", "titleField",
      [](ScreenHarness &h, const QString &text) {
          h.store().insert(OneTimeTransaction::create({ .title = text, .amount = Decimal(700), .date = Clock::system().now(),
                                                        .category = QStringLiteral("Дом") },
                                                      Clock::system().now()));
      },
      openOneTimeEditor,
      [](ScreenHarness &h) { return onlyRecord<OneTimeTransaction>(h)->title(); } },
    { "one_time_note", "oneTimeSheet", "noteField",
      [](ScreenHarness &h, const QString &text) {
          // The title is fixed, since the text under test goes into the note here. It is read back
          // through storedNoteBase, so the comparison covers the base of the stored note and not
          // the raw string.
          h.store().insert(OneTimeTransaction::create({ .title = QStringLiteral("Ремонт"), .amount = Decimal(700),
                                                        .date = Clock::system().now(), .category = QStringLiteral("Дом"),
                                                        .note = text },
                                                      Clock::system().now()));
      },
      openOneTimeEditor,
      [](ScreenHarness &h) { return SpendingTags::storedNoteBase(onlyRecord<OneTimeTransaction>(h)->note()); } },
    { "recurring_title", "incomeSheet", "titleField",
      [](ScreenHarness &h, const QString &text) {
          h.store().insert(Income::create({ .title = text, .amount = Decimal(90000), .dayOfMonth = 10 }, Clock::system().now()));
      },
      editWith<Income>("Finance/Plan/IncomesView.qml", "edit"),
      [](ScreenHarness &h) { return onlyRecord<Income>(h)->title(); } },
    { "installment_title", "installmentSheet", "installmentTitleField",
      [](ScreenHarness &h, const QString &text) {
          const Calendar calendar = Calendar::system();
          const QDateTime today = calendar.startOfDay(Clock::system().now());
          // The figures agree with each other: from one month back to eleven months ahead is
          // twelve months, and 12 payments of 5000 make the total of 60000. The plan is also under
          // way today.
          h.store().insert(InstallmentPlan::create({ .title = text, .monthlyPayment = Decimal(5000),
                                                     .totalAmount = Decimal(60000),
                                                     .startDate = calendar.addingMonths(-1, today),
                                                     .endDate = calendar.addingMonths(11, today) },
                                                   Clock::system().now()));
      },
      editWith<InstallmentPlan>("Finance/Plan/InstallmentsView.qml", "editPlan"),
      [](ScreenHarness &h) { return onlyRecord<InstallmentPlan>(h)->title(); } },
    { "budget_title", "budgetSheet", "budgetTitleField",
      [](ScreenHarness &h, const QString &text) {
          const Calendar calendar = Calendar::system();
          const QDateTime today = calendar.startOfDay(Clock::system().now());
          // The budget runs from today to ten days ahead, so it is current when the plan screen
          // opens.
          h.store().insert(FlexibleBudget::create({ .title = text, .totalAmount = Decimal(10000), .startDate = today,
                                                    .endDate = calendar.addingDays(10, today),
                                                    .category = QStringLiteral("Еда") },
                                                  Clock::system().now()));
      },
      editWith<FlexibleBudget>("Finance/Plan/BudgetsView.qml", "editBudget"),
      [](ScreenHarness &h) { return onlyRecord<FlexibleBudget>(h)->title(); } },
    { "shopping_name", "shoppingItemSheet", "itemNameField",
      [](ScreenHarness &h, const QString &text) {
          h.store().insert(ShoppingItem::create({ .name = text, .totalPrice = Decimal(300) }, Clock::system().now()));
      },
      editWith<ShoppingItem>("Finance/Plan/ShoppingView.qml", "editItem"),
      [](ScreenHarness &h) { return onlyRecord<ShoppingItem>(h)->name(); } },
    { "note_title", "noteEventSheet", "noteTitleField",
      [](ScreenHarness &h, const QString &text) {
          h.store().insert(NoteEvent::create({ .title = text, .date = Clock::system().now(), .note = QStringLiteral("Взять полис"),
                                               .emoji = QStringLiteral("📝") },
                                             Clock::system().now()));
      },
      editWith<NoteEvent>("Contexts/Dates/NotesContextView.qml", "openEditor", AppContextID::notes, "calendar"),
      [](ScreenHarness &h) { return onlyRecord<NoteEvent>(h)->title(); } },
    { "important_date_title", "importantDateSheet", "titleField",
      [](ScreenHarness &h, const QString &text) {
          const Calendar calendar = Calendar::system();
          h.store().insert(ImportantDate::create({ .title = text, .date = calendar.addingDays(5, Clock::system().now()),
                                                   .emoji = QStringLiteral("🎂") },
                                                 Clock::system().now()));
      },
      editWith<ImportantDate>("Contexts/Dates/MilestonesContextView.qml", "edit", AppContextID::milestones),
      [](ScreenHarness &h) { return onlyRecord<ImportantDate>(h)->title(); } },
    { "note_emoji", "noteEventSheet", "noteEmojiField",
      [](ScreenHarness &h, const QString &text) {
          // The same editor as for the note's title, but the planted text is now the emoji and the
          // title stays fixed.
          h.store().insert(NoteEvent::create({ .title = QStringLiteral("Врач"), .date = Clock::system().now(), .emoji = text },
                                             Clock::system().now()));
      },
      editWith<NoteEvent>("Contexts/Dates/NotesContextView.qml", "openEditor", AppContextID::notes, "calendar"),
      [](ScreenHarness &h) { return onlyRecord<NoteEvent>(h)->emoji(); } },
    { "important_date_emoji", "importantDateSheet", "emojiField",
      [](ScreenHarness &h, const QString &text) {
          const Calendar calendar = Calendar::system();
          h.store().insert(ImportantDate::create({ .title = QStringLiteral("Юбилей"),
                                                   .date = calendar.addingDays(5, Clock::system().now()), .emoji = text },
                                                 Clock::system().now()));
      },
      editWith<ImportantDate>("Contexts/Dates/MilestonesContextView.qml", "edit", AppContextID::milestones),
      [](ScreenHarness &h) { return onlyRecord<ImportantDate>(h)->emoji(); } },
    { "shift_cover_for", "workShiftDaySheet", "shiftCoverFor",
      [](ScreenHarness &h, const QString &text) {
          // The job comes first because the shift's note refers to it by id. The text travels
          // inside that note as part of WorkShiftMeta, so it is read back by parsing the note with
          // metaOf and not from a field of its own.
          plantJob(h, QStringLiteral("Склад"), QStringLiteral("Зарплата"));
          const QDateTime now = Clock::system().now();
          h.store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = now,
                                                  .kind = QStringLiteral("shift"), .value = QStringLiteral("cover"),
                                                  .note = QStringLiteral("job:JOB\n") + WorkShiftMeta { .coverFor = text }.noteText() },
                                                now));
      },
      onTodaysSheet(AppContextID::work, "Contexts/Work/WorkContextView.qml"),
      [](ScreenHarness &h) { return WorkShiftMarks::metaOf(*onlyRecord<ContextEntry>(h)).coverFor; } },
    { "job_name", "workJobSheet", "jobName",
      [](ScreenHarness &h, const QString &text) { plantJob(h, text, QStringLiteral("Зарплата")); }, openJobEditor,
      [](ScreenHarness &h) { return settingsJob(h).name; } },
    { "job_income_title", "workJobSheet", "incomeTitle",
      [](ScreenHarness &h, const QString &text) { plantJob(h, QStringLiteral("Склад"), text); }, openJobEditor,
      [](ScreenHarness &h) { return settingsJob(h).financeIncomeTitle; } },
    { "intimate_type_name", "intimateTypeSheet", "intimateTypeName",
      [](ScreenHarness &h, const QString &text) {
          // The type is added under its own id and marked as not built in. Other types may stand
          // beside it in the settings, so the reader below searches by that id instead of taking
          // the only one.
          h.settings().cycle().upsertIntimateType({ .id = QStringLiteral("OWN"), .name = text, .isBuiltIn = false });
      },
      [](ScreenHarness &h, std::unique_ptr<ContextFrame> &) {
          ASSERT_NE(h.show(QStringLiteral("Settings/SettingsView.qml")), nullptr) << h.warningText();
          tapOneByOne(h, { QStringLiteral("settingsLink"), QStringLiteral("link-CalendarsListSettingsView.qml"),
                         QStringLiteral("calendar-intimate") });
          ASSERT_TRUE(QTest::qWaitFor([&] { return h.named(QStringLiteral("intimateType-OWN")) != nullptr; }));
          // The button's name is looked up starting from this type's row, so that the button
          // tapped belongs to the planted type and not to another row.
          h.tap(h.named(h.named(QStringLiteral("intimateType-OWN")), QStringLiteral("editType")));
      },
      [](ScreenHarness &h) {
          for (const IntimateTypeItem &type : h.settings().cycle().intimateTypes())
              if (type.id == QStringLiteral("OWN"))
                  return type.name;
          return QStringLiteral("<none>");
      } },
    };
    return fields;
}

const std::vector<EditorText> &areasOverStoredNotes()
{
    // These entries have the same shape as the table above, but the planted text is a note edited
    // in a text area. Each editor is reached by tapping today in its context's calendar, so the
    // records are dated today at noon.
    static const std::vector<EditorText> areas = {
    { "NoteEvent", "noteEventSheet", "noteTextField",
      [](ScreenHarness &h, const QString &note) {
          // The title is the key of this entry: the item tapped to open the editor is named after
          // it, and the reader finds the event by it. It must stay the same in all three places.
          h.store().insert(NoteEvent::create({ .title = QStringLiteral("Врач"), .date = noonToday(), .note = note,
                                               .emoji = QStringLiteral("📝") },
                                             noonToday()));
          h.store().save();
      },
      onTodaysSheet(AppContextID::notes, "Contexts/Dates/NotesContextView.qml", { QStringLiteral("dayNote-Врач") }),
      [](ScreenHarness &h) {
          for (const NoteEvent *event : h.store().fetch<NoteEvent>())
              if (event->title() == QStringLiteral("Врач"))
                  return event->note();
          return QStringLiteral("<none>");
      } },
    { "WorkShift", "workShiftDaySheet", "shiftNote",
      [](ScreenHarness &h, const QString &note) {
          // Only the id and name are set and the rest keeps its defaults, unlike plantJob(), which
          // also fills in the finance income.
          WorkJob job = WorkJob::makeDefault(Clock::system(), Calendar::system());
          job.id = QStringLiteral("JOB");
          job.name = QStringLiteral("Склад");
          h.settings().work().setWorkJobs({ job });
          h.settings().work().setActiveWorkJobId(job.id);
          // The note is put straight after the job line, without going through WorkShiftMeta, so
          // metaOf has to take plain text there for the shift's note.
          plantEntry(h, "work", "shift", QStringLiteral("day"), shiftPrefix + note);
      },
      onTodaysSheet(AppContextID::work, "Contexts/Work/WorkContextView.qml"),
      [](ScreenHarness &h) {
          // Picks the shift by kind and returns only the note part, so the job line in front of it
          // does not enter the comparison.
          for (const ContextEntry *e : h.store().fetch<ContextEntry>())
              if (e->kind() == QLatin1String("shift"))
                  return WorkShiftMarks::metaOf(*e).note;
          return QStringLiteral("<none>");
      } },
    { "LunarNote", "lunarNoteSheet", "lunarNoteField",
      [](ScreenHarness &h, const QString &note) { plantEntry(h, "lunar", "lunar_note", note, {}); },
      onTodaysSheet(AppContextID::lunar, "Contexts/Mood/LunarContextView.qml"),
      [](ScreenHarness &h) { return onlyEntry(h, "lunar_note"); } },
    };
    return areas;
}

} // namespace tarvelo::test
