#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkShiftMarks.h"
#include "finance/plan/host/PlanViewModel.h"
#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppTab.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"
#include "screens/EditorTexts.h"
#include "screens/ScreenHarness.h"
#include "support/StoredContent.h"
#include "support/TestSupport.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/TextStart.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace tarvelo::test {
namespace {

/// Five megabytes of one stored text, as a household snapshot may bring it.
const QString &fiveMegabytes()
{
    static const QString text = [] {
        QString t;
        while (t.size() < 5 * 1000 * 1000)
            t += QStringLiteral("Очень длинный текст ");
        return t;
    }();
    return text;
}

/// Every record kind whose texts a screen shows, each text five megabytes long.
void fillWithLongTexts(ModelContext &store)
{
    const QString &huge = fiveMegabytes();
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    const int tomorrow = calendar.dateOf(calendar.addingDays(1, now)).day();
    store.insert(Income::create({ .title = huge, .amount = Decimal(90000), .dayOfMonth = tomorrow, .category = huge }, now));
    store.insert(FixedExpense::create({ .title = huge, .amount = Decimal(30000), .dayOfMonth = tomorrow, .category = huge,
                                        .monthlyReserveEnabled = true },
                                      now));
    store.insert(FlexibleBudget::create({ .title = huge, .totalAmount = Decimal(10000), .startDate = today,
                                          .endDate = calendar.addingDays(10, today), .category = huge },
                                        now));
    store.insert(SpendingRecord::create({ .title = huge, .amount = Decimal(500), .date = now, .category = huge,
                                          .budgetCategory = huge, .isPlanned = true, .note = huge },
                                        now));
    store.insert(OneTimeTransaction::create({ .title = huge, .amount = Decimal(700), .date = now, .category = huge, .note = huge },
                                            now));
    store.insert(SavingsGoal::create({ .title = huge, .targetAmount = Decimal(100000), .savedAmount = Decimal(1000) }, now));
    store.insert(ShoppingItem::create({ .name = huge, .totalPrice = Decimal(300), .budgetCategory = huge }, now));
    store.insert(InstallmentPlan::create({ .title = huge, .monthlyPayment = Decimal(5000), .totalAmount = Decimal(60000),
                                           .startDate = calendar.addingMonths(-1, today),
                                           .endDate = calendar.addingMonths(11, today) },
                                         now));
    store.insert(ImportantDate::create({ .title = huge, .date = calendar.addingDays(5, now), .emoji = QStringLiteral("🎂") }, now));
    store.insert(NoteEvent::create({ .title = huge, .date = now, .note = huge,
                                     .emoji = QStringLiteral("📝") },
                                   now));
    store.insert(ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = now, .kind = WorkShiftMarks::taskKind,
                                        .value = huge },
                                      now));
    store.insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = now, .kind = MoodEntries::momentKind,
                                        .value = QStringLiteral("🙂"), .note = huge },
                                      now));
}

/// The texts of the settings the screens show, each five megabytes long: the active job's name
/// (a second job keeps the job picker on), an own symptom and the account's name.
void fillSettingsWithLongTexts(AppSettingsStore &settings)
{
    const QString &huge = fiveMegabytes();
    WorkJob job = settings.work().workJobs().first();
    job.name = huge;
    settings.work().upsertWorkJob(job);
    settings.work().setActiveWorkJobId(job.id);
    settings.cycle().setCycleCustomSymptoms({ huge });
    settings.account().setUserName(huge);
}

struct LongTextScreen {
    const char *name;
    const char *file;
    /// For a context view: the context and the tab it opens on; else a screen of its own.
    std::optional<AppContextID> context;
    const char *tab;
    /// The plan section shown, for the plan screen.
    const char *section;
    /// What the screen shows of the long text, with `%1` standing for its start.
    const char *shown;
    bool lowerCase = false; ///< the start shows in lower case
    /// The day sheet a tap on a day of the calendar tab opens, and that day (from today).
    const char *daySheet = nullptr;
    int sheetDay = 0;
};

void PrintTo(const LongTextScreen &c, std::ostream *os)
{
    *os << c.name;
}

/// A store whose every title, name, category and note runs to megabytes, on the screens that
/// show them: each text item holds only the start of such a text.
class LongTextScreenTest : public ::testing::TestWithParam<LongTextScreen> {
protected:
    void SetUp() override
    {
        harness.store().replaceAll({});
        fillWithLongTexts(harness.store());
        fillSettingsWithLongTexts(harness.settings());
    }
    void TearDown() override
    {
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(LongTextScreenTest, ShowsOnlyTheStartOfEachText)
{
    const LongTextScreen &c = GetParam();
    QQuickItem *root = nullptr;
    if (c.context) {
        frame = std::make_unique<ContextFrame>(*c.context, *appTabFromRaw(QString::fromLatin1(c.tab)), Clock::system());
        root = harness.showOnFrame(QString::fromLatin1(c.file), c.tab, frame.get());
    } else {
        root = harness.show(QString::fromLatin1(c.file));
    }
    ASSERT_NE(root, nullptr) << harness.warningText();
    if (c.section) {
        ScreenHarness::objectProperty<PlanViewModel>(root, "viewModel")->select(QString::fromLatin1(c.section));
        harness.settle();
    }
    if (c.daySheet) {
        const Calendar calendar = Calendar::system();
        const QDate day = calendar.dateOf(calendar.addingDays(c.sheetDay, Clock::system().now()));
        harness.tap(harness.named(QStringLiteral("day-") + day.toString(Qt::ISODate)));
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(c.daySheet), true));
    }

    const QString start = textStart(fiveMegabytes());
    ASSERT_TRUE(start.endsWith(u'…'));
    EXPECT_LT(harness.longestText(), 1000);
    const QString shown = QString::fromUtf8(c.shown).arg(c.lowerCase ? start.toLower() : start);
    EXPECT_NE(harness.textItem(shown), nullptr) << shown.left(40).toStdString();
    // Wherever the start shows, on its own or in a longer line, it takes two lines at most.
    const QString opening = start.left(12);
    for (QQuickItem *text : harness.visibleTexts()) {
        if (text->property("text").toString().contains(opening, Qt::CaseInsensitive)) {
            EXPECT_LE(text->property("lineCount").toInt(), 2)
                << text->property("text").toString().left(60).toStdString() << " at " << text->objectName().toStdString()
                << " (" << text->parentItem()->metaObject()->className() << ")";
        }
    }
    harness.render(QStringLiteral("long-texts-") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LongTextScreenTest,
    ::testing::Values(
        LongTextScreen { "finance_home", "Finance/Home/HomeView.qml", {}, nullptr, nullptr, "%1" },
        LongTextScreen { "finance_home_payday", "Finance/Home/HomeView.qml", {}, nullptr, nullptr, "До %1", true },
        LongTextScreen { "finance_day_sheet", "Finance/Home/CalendarView.qml", {}, nullptr, nullptr, "%1", false, "daySheet" },
        LongTextScreen { "overview", "Finance/Home/OverviewView.qml", {}, nullptr, nullptr, "%1" },
        LongTextScreen { "savings", "Finance/Plan/SavingsView.qml", {}, nullptr, nullptr, "%1" },
        LongTextScreen { "plan_incomes", "Finance/Plan/PlanView.qml", {}, nullptr, "incomes", "%1" },
        LongTextScreen { "plan_expenses", "Finance/Plan/PlanView.qml", {}, nullptr, "expenses", "%1" },
        LongTextScreen { "plan_reserves", "Finance/Plan/PlanView.qml", {}, nullptr, "reserves", "%1" },
        LongTextScreen { "plan_installments", "Finance/Plan/PlanView.qml", {}, nullptr, "installments", "%1" },
        LongTextScreen { "plan_budgets", "Finance/Plan/PlanView.qml", {}, nullptr, "budgets", "%1" },
        LongTextScreen { "plan_shopping", "Finance/Plan/PlanView.qml", {}, nullptr, "shopping", "%1" },
        LongTextScreen { "milestones", "Contexts/Dates/MilestonesContextView.qml", AppContextID::milestones, "home",
                         nullptr, "%1" },
        LongTextScreen { "notes", "Contexts/Dates/NotesContextView.qml", AppContextID::notes, "home", nullptr, "%1" },
        // The day of the important date: it shows in the notes' day sheet as well as the dates'.
        LongTextScreen { "notes_day_sheet", "Contexts/Dates/NotesContextView.qml", AppContextID::notes, "calendar",
                         nullptr, "🎂 %1", false, "notesDaySheet", 5 },
        LongTextScreen { "milestones_day_sheet", "Contexts/Dates/MilestonesContextView.qml", AppContextID::milestones,
                         "calendar", nullptr, "%1", false, "milestoneDaySheet", 5 },
        LongTextScreen { "work_plan", "Contexts/Work/WorkContextView.qml", AppContextID::work, "plan", nullptr, "%1" },
        LongTextScreen { "work_home", "Contexts/Work/WorkContextView.qml", AppContextID::work, "home", nullptr,
                         "%1 · РРВВ" },
        LongTextScreen { "work_overview", "Contexts/Work/WorkContextView.qml", AppContextID::work, "overview", nullptr,
                         "%1" },
        LongTextScreen { "cycle", "Contexts/Cycle/CycleContextView.qml", AppContextID::cycle, "home", nullptr, "%1" },
        LongTextScreen { "profile", "Settings/SettingsView.qml", {}, nullptr, nullptr, "%1" },
        LongTextScreen { "account_sheet", "Account/AccountSheetView.qml", {}, nullptr, nullptr, "%1" },
        LongTextScreen { "mood", "Contexts/Mood/MoodContextView.qml", AppContextID::mood, "home", nullptr, "%1" }),
    [](const ::testing::TestParamInfo<LongTextScreen> &info) { return std::string(info.param.name); });

/// A megabyte of one title with no blank in it, so a start cut anywhere is saved as it shows.
const QString &megabyteTitle()
{
    static const QString text = QStringLiteral("Длинное-название/").repeated(1000 * 1000 / 17);
    return text;
}

/// Each editor's single-line field over a megabyte of stored text: the field holds its start
/// and says, before the first keystroke, what a save keeps; a save without a change writes
/// nothing, and an edit saves the start as the field shows it, never with a mark of a cut.
class LongFieldEditor : public ::testing::TestWithParam<EditorText> {
protected:
    void TearDown() override
    {
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    QQuickItem *open() { return openEditor(harness, frame, GetParam()); }
    void save() { confirmSheet(harness, GetParam()); }

    ScreenHarness harness { { .storeInFile = true } };
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(LongFieldEditor, SaysWhatASaveKeepsAndKeepsIt)
{
    const EditorText &c = GetParam();
    const QString &text = megabyteTitle();
    harness.store().replaceAll({});
    c.plant(harness, text);
    harness.store().save();
    QQuickItem *field = open();
    ASSERT_NE(field, nullptr) << harness.warningText();

    EXPECT_TRUE(sameText(field->property("text").toString(), text.first(textFieldLimit)));
    EXPECT_TRUE(field->property("shownInPart").toBool());
    QQuickItem *notice = harness.named(field, QStringLiteral("textShownInPartNotice"));
    ASSERT_TRUE(seen(harness, notice));
    EXPECT_TRUE(notice->property("text").toString().startsWith(QStringLiteral("Показаны первые 1\u00A0000 знаков")));
    EXPECT_LE(harness.longestText(), textFieldLimit);
    harness.render(QStringLiteral("long-field-") + QString::fromLatin1(c.name));
    harness.useScheme(ColorSchemeOption::dark);
    harness.render(QStringLiteral("long-field-dark-") + QString::fromLatin1(c.name));
    harness.useScheme(ColorSchemeOption::light); // the theme is shared with the next case

    const StoredContent before = StoredContent::read(harness.store(), harness.defaults());
    save();
    EXPECT_EQ(StoredContent::read(harness.store(), harness.defaults()).changesSince(before), "");
    EXPECT_TRUE(sameText(c.stored(harness), text));

    // The last letter of the start deleted: the start less that letter is saved.
    field = open();
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(harness.window(), Qt::Key_End);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    EXPECT_TRUE(seen(harness, harness.named(field, QStringLiteral("textShownInPartNotice"))));
    save();
    const QString saved = c.stored(harness);
    EXPECT_TRUE(sameText(saved, text.first(textFieldLimit - 1)));
    EXPECT_FALSE(saved.contains(u'…'));
}

INSTANTIATE_TEST_SUITE_P(Editors, LongFieldEditor, ::testing::ValuesIn(fieldsOverStoredTexts()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
