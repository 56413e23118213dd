#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/NoteEvent.h"
#include "model/contexts/work/WorkJob.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/StoredContent.h"
#include "support/TestSupport.h"
#include "ui/forms/TextAreaEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tarvelo::test {
namespace {

/// A megabyte of one note, as a household member's device may send it; its lines are long
/// enough to wrap.
const QString &megabyteNote()
{
    static const QString text = QStringLiteral("Длинная строка заметки, которую переносит ширина листа. Ещё слова.\n")
                                    .repeated(1000 * 1000 / 68);
    return text;
}

QString todaysCell()
{
    return QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
}

/// A day sheet whose text area edits a stored note.
struct NoteSheet {
    const char *name;
    const char *file;
    AppContextID context;
    QStringList open; ///< tapped one after another on the calendar tab
    const char *sheet;
    const char *field;
    /// Stores `note` as the one the sheet opens with.
    std::function<void(ScreenHarness &, const QString &note)> plant;
    /// The note the store holds now.
    std::function<QString(ScreenHarness &)> stored;
};

void PrintTo(const NoteSheet &c, std::ostream *os)
{
    *os << c.name;
}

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

QString onlyEntry(ScreenHarness &h, const char *kind)
{
    for (const ContextEntry *e : h.store().fetch<ContextEntry>())
        if (e->kind() == QLatin1String(kind))
            return e->value();
    return QStringLiteral("<none>");
}

const QString shiftPrefix = QStringLiteral("job:JOB\n");

const NoteSheet noteSheets[] = {
    { "NoteEvent", "Contexts/Dates/NotesContextView.qml", AppContextID::notes, { todaysCell(), QStringLiteral("dayNote-Врач") },
      "noteEventSheet", "noteTextField",
      [](ScreenHarness &h, const QString &note) {
          h.store().insert(NoteEvent::create({ .title = QStringLiteral("Врач"), .date = noonToday(), .note = note,
                                               .emoji = QStringLiteral("📝") },
                                             noonToday()));
          h.store().save();
      },
      [](ScreenHarness &h) {
          for (const NoteEvent *event : h.store().fetch<NoteEvent>())
              if (event->title() == QStringLiteral("Врач"))
                  return event->note();
          return QStringLiteral("<none>");
      } },
    { "WorkShift", "Contexts/Work/WorkContextView.qml", AppContextID::work, { todaysCell() }, "workShiftDaySheet", "shiftNote",
      [](ScreenHarness &h, const QString &note) {
          WorkJob job = WorkJob::makeDefault(Clock::system(), Calendar::system());
          job.id = QStringLiteral("JOB");
          job.name = QStringLiteral("Склад");
          h.settings().work().setWorkJobs({ job });
          h.settings().work().setActiveWorkJobId(job.id);
          plantEntry(h, "work", "shift", QStringLiteral("day"), shiftPrefix + note);
      },
      [](ScreenHarness &h) {
          for (const ContextEntry *e : h.store().fetch<ContextEntry>())
              if (e->kind() == QLatin1String("shift"))
                  return WorkShiftMarks::metaOf(*e).note;
          return QStringLiteral("<none>");
      } },
    { "LunarNote", "Contexts/Mood/LunarContextView.qml", AppContextID::lunar, { todaysCell() }, "lunarNoteSheet",
      "lunarNoteField", [](ScreenHarness &h, const QString &note) { plantEntry(h, "lunar", "lunar_note", note, {}); },
      [](ScreenHarness &h) { return onlyEntry(h, "lunar_note"); } },
};

/// A note longer than a text area holds, in each sheet that edits one: the area is given its
/// start and says so, a save without a change keeps the note whole, and an edit saves what the
/// area shows.
class LongNoteSheet : public ::testing::TestWithParam<NoteSheet> {
protected:
    void TearDown() override
    {
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    /// Opens the sheet over the stored note; null when it did not open.
    QQuickItem *openSheet()
    {
        const NoteSheet &c = GetParam();
        frame = std::make_unique<ContextFrame>(c.context, AppTab::calendar, Clock::system());
        if (!harness.showOnFrame(QString::fromLatin1(c.file), "calendar", frame.get()))
            return nullptr;
        harness.settle();
        for (const QString &name : c.open) {
            // A sheet slides in: its rows are tapped once in place.
            if (!QTest::qWaitFor([&] { return harness.named(name) && harness.inWindow(harness.named(name)); }))
                return nullptr;
            harness.tap(harness.named(name));
            harness.settle();
        }
        if (!harness.waitForSheet(QString::fromLatin1(c.sheet), true))
            return nullptr;
        return harness.named(QString::fromLatin1(c.field));
    }

    void save()
    {
        harness.tap(harness.named(QStringLiteral("sheetConfirm")));
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(GetParam().sheet), false));
        endTurn();
    }

    ScreenHarness harness { { .storeInFile = true } };
    std::unique_ptr<ContextFrame> frame;
};

TEST_P(LongNoteSheet, ShowsTheStartAndKeepsTheWholeNoteUnlessEdited)
{
    const NoteSheet &c = GetParam();
    c.plant(harness, megabyteNote());
    QQuickItem *field = openSheet();
    ASSERT_NE(field, nullptr) << harness.warningText();

    // No text item lays out the note whole, and none that shows its start (the day sheet's row
    // under the editor) runs past its box at the note's own line breaks.
    EXPECT_LE(harness.longestText(), textAreaLimit);
    for (QQuickItem *text : harness.visibleTexts()) {
        if (text != field && text->property("text").toString().startsWith(megabyteNote().left(20))) {
            EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 1) << text->objectName().toStdString();
        }
    }
    EXPECT_EQ(field->property("text").toString(), megabyteNote().first(textAreaLimit));
    harness.render(QStringLiteral("long-note-") + QString::fromLatin1(c.name));
    harness.useScheme(ColorSchemeOption::dark);
    harness.render(QStringLiteral("long-note-dark-") + QString::fromLatin1(c.name));
    QQuickItem *notice = harness.named(QStringLiteral("textAreaNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->property("text").toString().startsWith(QStringLiteral("Показаны первые 3\u00A0000 знаков")))
        << notice->property("text").toString().toStdString();

    const StoredContent before = StoredContent::read(harness.store(), harness.defaults());
    save();
    EXPECT_EQ(StoredContent::read(harness.store(), harness.defaults()).changesSince(before), "");

    // An edit saves the start as edited: the user was told so.
    field = openSheet();
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(harness.window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    harness.render(QStringLiteral("long-note-edited-") + QString::fromLatin1(c.name));
    EXPECT_NE(harness.named(QStringLiteral("textAreaNotice")), nullptr);
    save();
    EXPECT_EQ(c.stored(harness), megabyteNote().first(textAreaLimit - 1));
}

INSTANTIATE_TEST_SUITE_P(Sheets, LongNoteSheet, ::testing::ValuesIn(noteSheets),
                         [](const auto &info) { return std::string(info.param.name); });

// Typing or pasting past the bound: what does not fit is left out, the rest of the text stays,
// and a line says so.
TEST(TextAreaBound, LeavesOutWhatDoesNotFitAndSaysSo)
{
    ScreenHarness harness;
    QQuickItem *area = harness.showInline(R"(
        import QtQuick
        import Tarvelo.Kit
        FormTextArea { objectName: "area"; width: 300; label: "Заметка"; property string saved
                       onEdited: saved = text })");
    ASSERT_NE(area, nullptr) << harness.warningText();
    const auto notice = [&] { return harness.named(area, QStringLiteral("textAreaNotice")); };
    EXPECT_EQ(notice(), nullptr);

    harness.typeInto(QStringLiteral("area"), QStringLiteral("начало конец"));
    area->setProperty("cursorPosition", 7);
    QGuiApplication::clipboard()->setText(megabyteNote());
    QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
    const QString pasted = megabyteNote().first(textAreaLimit - 12);
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("начало ") + pasted + QStringLiteral("конец"));
    EXPECT_EQ(area->property("saved").toString(), area->property("text").toString());
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->property("text").toString(), QStringLiteral("Не больше 3\u00A0000 знаков: лишнее не вставлено"));

    // Full: a typed letter is left out wherever the cursor stands.
    area->setProperty("cursorPosition", 3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
    QGuiApplication::sendEvent(harness.window(), &press);
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("начало ") + pasted + QStringLiteral("конец"));

    // Room again: the line goes.
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    EXPECT_EQ(area->property("text").toString().size(), textAreaLimit - 1);
    EXPECT_EQ(notice(), nullptr);
}

} // namespace
} // namespace tarvelo::test
