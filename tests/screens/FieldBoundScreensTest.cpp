#include "contexts/cycle/IntimateStatistics.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/SavingsGoal.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"
#include "screens/EditorTexts.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/categories/CustomCategories.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextFieldEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tarvelo::test {
namespace {

/// A text field or area of an editor typed at at its bound.
struct BoundField {
    EditorText editor;
    /// A text area (else a single-line field).
    bool area = false;
    /// The editor opens over a stored text, of which the field shows the start; else the field
    /// opens over nothing stored (its editor's `plant`, if any, is given an empty text) and the
    /// long text is pasted into it.
    bool overStoredText = true;
    /// Keeps what the field holds; none: the sheet's confirm button.
    std::function<void(ScreenHarness &)> keep = {};
};

void PrintTo(const BoundField &c, std::ostream *os)
{
    *os << c.editor.name;
}

/// Taps the item named, scrolled into view, and lets the store save.
std::function<void(ScreenHarness &)> tapping(const char *name)
{
    return [=](ScreenHarness &h) {
        h.tap(h.named(QString::fromLatin1(name)));
        endTurn();
    };
}

/// Shows `file` and taps the items named, one after another.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> tappingOn(const char *file, QStringList names)
{
    return [=](ScreenHarness &h, std::unique_ptr<ContextFrame> &) {
        ASSERT_NE(h.show(QString::fromLatin1(file)), nullptr) << h.warningText();
        h.settle();
        tapOneByOne(h, names);
    };
}

/// Shows a context's view on `tab` and taps the items named, one after another.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> tappingOnContext(AppContextID context, const char *file,
                                                                                        const char *tab, QStringList names)
{
    return [=](ScreenHarness &h, std::unique_ptr<ContextFrame> &frame) {
        ASSERT_NE(showContext(h, frame, context, file, tab), nullptr) << h.warningText();
        tapOneByOne(h, names);
    };
}

/// The quick spending editor over a new spending, its category block open on "Другое".
void openNewSpendingOnOther(ScreenHarness &h, std::unique_ptr<ContextFrame> &)
{
    QQuickItem *root = h.show(QStringLiteral("Finance/Home/HomeView.qml"));
    ASSERT_NE(root, nullptr) << h.warningText();
    QMetaObject::invokeMethod(ScreenHarness::objectProperty(root, "viewModel"), "newSpending");
    ASSERT_TRUE(h.waitForSheet(QStringLiteral("spendSheet"), true));
    tapOneByOne(h, { QStringLiteral("categoryPicker") });
    h.tapText(QStringLiteral("Другое"));
    h.settle();
}

QStringList ownCategories(ScreenHarness &h)
{
    return customcategories::list(h.settings(), CustomCategoryKind::spend);
}

/// The one own category of spending: the fixture's give way.
void plantOwnCategory(ScreenHarness &h, const QString &name)
{
    for (const QString &own : ownCategories(h))
        customcategories::remove(h.settings(), own, CustomCategoryKind::spend);
    if (!name.isEmpty())
        customcategories::add(h.settings(), name, CustomCategoryKind::spend);
}

/// The note of the only context entry of `kind`.
QString entryNote(ScreenHarness &h, const QString &kind)
{
    for (const ContextEntry *e : h.store().fetch<ContextEntry>())
        if (e->kind() == kind)
            return e->note();
    return QStringLiteral("<none>");
}

std::vector<BoundField> boundFields()
{
    std::vector<BoundField> fields;
    for (const EditorText &field : fieldsOverStoredTexts())
        fields.push_back({ field });
    for (const EditorText &area : areasOverStoredNotes())
        fields.push_back({ area, true });
    const std::nullptr_t none = nullptr;
    const std::vector<BoundField> more = {
        { { "category_new_name", "spendSheet", "categoryNewName",
            plantOwnCategory,
            [](ScreenHarness &h, std::unique_ptr<ContextFrame> &frame) {
                openNewSpendingOnOther(h, frame);
                tapOneByOne(h, { QStringLiteral("renameCategory") });
            },
            [](ScreenHarness &h) { return ownCategories(h).value(0); } },
          false, true, tapping("saveCategoryName") },
        { { "category_draft", "spendSheet", "categoryDraft", plantOwnCategory, openNewSpendingOnOther,
            [](ScreenHarness &h) { return ownCategories(h).value(0); } },
          false, false, tapping("addCategory") },
        { { "savings_goal_title", "goalSheet", "goalTitleField", none,
            tappingOn("Finance/Plan/SavingsView.qml", { QStringLiteral("plusButton") }),
            [](ScreenHarness &h) { return onlyRecord<SavingsGoal>(h) ? onlyRecord<SavingsGoal>(h)->title() : QString(); } },
          false, false,
          [](ScreenHarness &h) {
              h.typeInto(QStringLiteral("targetField"), QStringLiteral("1234"));
              confirmSheet(h, { "savings_goal_title", "goalSheet" });
          } },
        { { "new_intimate_type", nullptr, "newIntimateName", none,
            tappingOn("Settings/SettingsView.qml", { QStringLiteral("settingsLink"), QStringLiteral("link-CalendarsListSettingsView.qml"),
                                                     QStringLiteral("calendar-intimate") }),
            [](ScreenHarness &h) { return h.settings().cycle().intimateTypes().value(h.settings().cycle().intimateTypes().size() - 1).name; } },
          false, false, tapping("addIntimateType") },
        { { "intimate_day_note", "intimateDaySheet", "intimateNote", none,
            tappingOnContext(AppContextID::intimate, "Contexts/Cycle/IntimateContextView.qml", "calendar",
                             { QStringLiteral("day-") + todayKey() }),
            [](ScreenHarness &h) { return entryNote(h, IntimateStatistics::intimateKind); } },
          false, false, tapping("addIntimate") },
        { { "mood_moment_note", nullptr, "momentNote", none,
            tappingOnContext(AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "home", {}),
            [](ScreenHarness &h) { return entryNote(h, MoodEntries::momentKind); } },
          false, false, tapping("momentPicker-3") },
        { { "mood_day_note", "moodDaySheet", "dayMomentNote", none,
            tappingOnContext(AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "calendar",
                             { QStringLiteral("day-") + todayKey() }),
            [](ScreenHarness &h) { return entryNote(h, MoodEntries::momentKind); } },
          false, false, tapping("dayMomentPicker-3") },
        { { "work_task", nullptr, "newTaskField", none,
            tappingOnContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "plan", {}),
            [](ScreenHarness &h) {
                for (const ContextEntry *e : h.store().fetch<ContextEntry>())
                    if (e->kind() == WorkShiftMarks::taskKind)
                        return e->value();
                return QStringLiteral("<none>");
            } },
          false, false, tapping("addTask") },
        { { "vacation_emoji", "workVacationSheet", "vacationEmoji", none,
            tappingOnContext(AppContextID::work, "Contexts/Work/WorkContextView.qml", "home", { QStringLiteral("addVacation") }),
            [](ScreenHarness &h) { return h.settings().work().workVacations().value(0).emoji; } },
          false, false },
        { { "cycle_note", "cycleDaySheet", "cycleNoteField", none,
            tappingOnContext(AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "calendar",
                             { QStringLiteral("day-") + todayKey() }),
            [](ScreenHarness &h) { return entryNote(h, CycleMarks::kind::note); } },
          true, false, tapping("addCycleNote") },
    };
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

/// Five thousand characters with no blank to trim: lines for an area, one line for a field.
QString longText(bool area)
{
    return (area ? QStringLiteral("Строка-заметки\n") : QStringLiteral("Длинное-название/")).repeated(400).first(5000);
}

/// Sends `text` key by key, a key a letter (an emoji is one key), as an on-screen keyboard
/// sends it.
void typeKeys(ScreenHarness &h, const QString &text)
{
    for (const char32_t letter : text.toUcs4()) {
        const QString key = QString::fromUcs4(&letter, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QGuiApplication::sendEvent(h.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QGuiApplication::sendEvent(h.window(), &release);
    }
}

/// Each editor's text field and area, full to its bound and typed at: what it leaves out, a
/// line above it says so at every refused letter, and what the store gets is what it shows.
class FieldAtItsBound : public ::testing::TestWithParam<BoundField> {
protected:
    void TearDown() override
    {
        harness.useScheme(ColorSchemeOption::light); // the theme is shared with the next case
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    /// A line above the field's text; it stands on the field's background, which a field in a
    /// scrolling view leaves outside the view's content.
    QQuickItem *notice(QQuickItem *field, const char *name) const
    {
        return harness.named(field->property("background").value<QQuickItem *>(), QString::fromLatin1(name));
    }

    ScreenHarness harness { { .storeInFile = true } };
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(FieldAtItsBound, KeepsWhatItShowsAndSaysWhatItLeftOut)
{
    const BoundField &c = GetParam();
    const qsizetype limit = c.area ? textAreaLimit : textFieldLimit;
    const QString text = longText(c.area);
    harness.store().replaceAll({});
    if (c.editor.plant)
        c.editor.plant(harness, c.overStoredText ? text : QString());
    harness.store().save();
    QQuickItem *field = openEditor(harness, frame, c.editor);
    ASSERT_NE(field, nullptr) << harness.warningText();
    harness.scrollIntoView(field);
    field->forceActiveFocus();
    if (c.overStoredText) {
        EXPECT_TRUE(seen(harness, notice(field, "textShownInPartNotice")));
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice"))) << "pasted past the bound";
    }
    EXPECT_TRUE(sameText(field->property("text").toString(), text.first(limit)));

    // Room for one letter: "q" goes in, "w" and "e" do not, and each is told.
    QTest::keyClick(harness.window(), Qt::Key_End, c.area ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    EXPECT_EQ(notice(field, "textOverflowNotice"), nullptr) << "room again";
    const QString kept = text.first(limit - 1) + u'q';
    for (const QString &letter : { QStringLiteral("q"), QStringLiteral("w"), QStringLiteral("e") }) {
        typeKeys(harness, letter);
        EXPECT_TRUE(sameText(field->property("text").toString(), kept)) << "after " << letter.toStdString();
        if (letter != u'q') {
            EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice"))) << "after " << letter.toStdString();
        }
    }
    if (c.overStoredText) {
        EXPECT_TRUE(seen(harness, notice(field, "textShownInPartNotice")));
    }
    harness.render(QStringLiteral("field-bound-") + QString::fromLatin1(c.editor.name));
    harness.useScheme(ColorSchemeOption::dark);
    harness.render(QStringLiteral("field-bound-dark-") + QString::fromLatin1(c.editor.name));

    typeKeys(harness, QStringLiteral("!abc"));
    EXPECT_TRUE(sameText(field->property("text").toString(), kept));
    EXPECT_TRUE(seen(harness, notice(field, "textOverflowNotice")));

    if (c.keep)
        c.keep(harness);
    else
        confirmSheet(harness, c.editor);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sameText(c.editor.stored(harness), kept));
}

// A letter of two UTF-16 units (an emoji) typed with one place left goes out whole, from a
// field and from an area alike: half of it would be a broken letter, shown and saved.
TEST(FieldBound, AnEmojiWithOnePlaceLeftIsLeftOutWhole)
{
    const struct {
        const char *qml;
        qsizetype limit;
    } inputs[] = {
        { "import Tarvelo.Kit\nFormTextField { objectName: \"input\"; width: 300 }", textFieldLimit },
        { "import Tarvelo.Kit\nFormTextArea { objectName: \"input\"; width: 300 }", textAreaLimit },
    };
    for (const auto &c : inputs) {
        SCOPED_TRACE(c.qml);
        ScreenHarness harness;
        QQuickItem *input = harness.showInline(c.qml);
        ASSERT_NE(input, nullptr) << harness.warningText();
        const QString start(c.limit - 1, u'а');
        input->setProperty("text", start);
        input->forceActiveFocus();
        input->setProperty("cursorPosition", start.size());
        typeKeys(harness, QStringLiteral("😀"));
        EXPECT_TRUE(sameText(input->property("text").toString(), start));
        EXPECT_TRUE(seen(harness, harness.named(input, QStringLiteral("textOverflowNotice"))));
        typeKeys(harness, QStringLiteral("б"));
        EXPECT_TRUE(sameText(input->property("text").toString(), start + u'б'));
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, FieldAtItsBound, ::testing::ValuesIn(boundFields()),
                         [](const auto &info) { return std::string(info.param.editor.name); });

} // namespace
} // namespace tarvelo::test
