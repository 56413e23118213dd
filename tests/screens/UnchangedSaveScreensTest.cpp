/*
 * Checks that opening and leaving screens without an edit writes nothing that differs from what
 * was stored. Both suites start a file-backed harness with awkward settings planted, and the sheet
 * suite adds awkward records for today. Each test then shows a screen, lets it settle, takes a
 * StoredContent snapshot, walks through the screens and compares a second snapshot with the first.
 * The sheet suite is driven by a table with one row for each sheet, while the settings test
 * follows a single long path. The planted values matter because a screen that trims, clamps,
 * reorders or normalises what it loads would show up as a change.
 */
#include "contexts/common/ContextFrame.h"
#include "model/ContextEntry.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/contexts/work/WorkJob.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/StoredContent.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace tarvelo::test {
namespace {

// Gives the bytes of a JSON array without added whitespace, the form in which the list settings
// are planted below.
QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

/// Settings as an older or a newer build, or a hand edit, may leave them: numbers beyond what
/// the screens offer or at the end of their range, names no build knows, values of another
/// type, a job without schedule versions and with a member of a newer build, an intimate type
/// alike, a vacation ending before it starts.
void plantSettings(Defaults &d)
{
    d.setInteger(QStringLiteral("cycleLengthDays"), 60);
    d.setInteger(QStringLiteral("cyclePeriodLengthDays"), 0);
    d.setString(QStringLiteral("cycleContraceptiveKindRaw"), QStringLiteral("ring2"));
    d.setInteger(QStringLiteral("cycleContraceptiveHour"), 30);
    // The lowest 64-bit value fits no 32-bit integer, so narrowing it on the way through a screen
    // could not keep it.
    d.setInteger(QStringLiteral("cycleContraceptiveMinute"), std::numeric_limits<qint64>::min());
    d.setInteger(QStringLiteral("cyclePatchWeekday"), 9);
    d.setString(QStringLiteral("zodiacSignRaw"), QStringLiteral("ophiuchus"));
    d.setStringArray(QStringLiteral("disabledHolidayIds"), { QStringLiteral("unknownHoliday") });
    d.setIntegerArray(QStringLiteral("milestoneReminderOffsets"), { 30, 5 });
    d.setString(QStringLiteral("accentPreset"), QStringLiteral("neon"));
    d.setString(QStringLiteral("colorScheme"), QStringLiteral("sepia"));
    d.setInteger(QStringLiteral("reminderHour"), 3);
    d.setInteger(QStringLiteral("moodReminderHour"), 25);
    d.setString(QStringLiteral("haptics"), QStringLiteral("YES"));
    d.setInteger(QStringLiteral("cyclePeriodStart"), 20250301); // a number where a date belongs
    // A list of mixed types: a text, which plantRecords also uses as a symptom value, and a number
    // that is no symptom name.
    d.setObject(QStringLiteral("cycleCustomSymptoms"), QVariantList { QStringLiteral("Звон в ушах"), 7 });
    // One object holds a proper boolean, a name no build knows and a text where a boolean belongs.
    // Writing back just the understood parts would lose the other two.
    d.setData(QStringLiteral("contextNotifyEnabled"),
              QJsonDocument(QJsonObject { { "cycle", true }, { "garden", true }, { "mood", "yes" } })
                  .toJson(QJsonDocument::Compact));
    // Three kinds of colour trouble: "zzz" has no hexadecimal digits, "#12345" has five digits
    // instead of six, and "00FF00" is well formed but sits under an unknown name.
    d.setData(QStringLiteral("contextColorHex"),
              QJsonDocument(QJsonObject { { "cycle", "zzz" }, { "work", "#12345" }, { "garden", "00FF00" } })
                  .toJson(QJsonDocument::Compact));

    // Starts from a default job turned into JSON, so the planted job follows the current format
    // except for the members changed below.
    WorkJob job = WorkJob::makeDefault(Clock::system(), Calendar::system());
    // This id ties the planted data together: the active job, the vacation, the first line of the
    // shift's note and the "job-OLD" row tapped in the settings test all refer to it.
    job.id = QStringLiteral("OLD");
    job.name = QStringLiteral("Склад");
    QJsonObject old = *job.toJson();
    // Without this member the job has no schedule versions, so an editor that fills in a default
    // on opening and saves it would change the file.
    old.remove(QStringLiteral("segments"));
    old[QStringLiteral("paydayValue")] = 45;
    // This is the member of a newer build; saving the job from known fields alone would drop it.
    old[QStringLiteral("overtimeRate")] = 1.5;
    d.setData(QStringLiteral("workJobs"), compact({ old }));
    d.setString(QStringLiteral("activeWorkJobId"), QStringLiteral("OLD"));
    // The end lies before the start by 1.75e9 - 1.7e9 = 5e7 milliseconds, almost 14 hours. The
    // empty emoji is planted too, so replacing it with a default would count as a change.
    d.setData(QStringLiteral("workVacations"),
              compact({ QJsonObject { { "id", "V" }, { "jobId", "OLD" }, { "startMillis", 1.75e9 },
                                      { "endMillis", 1.7e9 }, { "emoji", "" } } }));
    // The custom type stands ahead of the built-in ones and has blanks around its name. The
    // settings test saves its editor, so both the order and the blanks have to survive.
    QJsonArray types { QJsonObject { { "id", "OWN" }, { "name", " Утром " }, { "isBuiltIn", false }, { "emoji", "🔥" } } };
    for (const IntimateTypeItem &item : IntimateTypeItem::builtIns())
        types.append(item.toJson());
    d.setData(QStringLiteral("intimateTypes"), compact(types));
}

/// Today's records as another writer may leave them: kinds and values no screen offers,
/// blanks around titles, no emoji, reminders in their own order, a pasted 5 MB note.
void plantRecords(ModelContext &store)
{
    const Calendar cal = Calendar::system();
    const QDateTime now = Clock::system().now();
    const QDate today = cal.dateOf(now);
    // The records are dated today because the tests open today's calendar cell. Noon keeps them
    // well away from midnight, while 23:59 puts the note and the important date in the last minute
    // that still belongs to the day.
    const QDateTime noon = cal.date(today.year(), today.month(), today.day(), 12, 0);
    const QDateTime late = cal.date(today.year(), today.month(), today.day(), 23, 59);
    // The pattern is 41 UTF-16 units long, so 130,000 copies make 5,330,000. It mixes a CRLF, a
    // bare line feed and a tab before a line end, which a text area or a trim could alter.
    const QString pasted = QStringLiteral("Строка из письма,\r\nвставленная целиком.\t\n").repeated(130'000);
    // Line breaks of every kind and a no-break space: a text area holds them in its own form.
    const QString areaForms = QStringLiteral("Взять\r\nполис\rи\u2028паспорт\u2029к\u00A09:00");
    // Inserts one entry at noon today; the context and kind are passed as plain Latin-1 names, so
    // values outside the app's own set can be planted.
    const auto entry = [&](const char *context, const char *kind, const QString &value, const QString &note = {}) {
        store.insert(ContextEntry::create({ .contextRaw = QString::fromLatin1(context), .date = noon,
                                            .kind = QString::fromLatin1(kind), .value = value, .note = note },
                                          noon));
    };
    // This is the same text as the custom symptom in plantSettings, so the record refers to a
    // symptom the settings contain, unlike the next entry, whose value no screen offers.
    entry("cycle", "period", QStringLiteral("bleeding"));
    entry("cycle", "symptom", QStringLiteral("Звон в ушах"));
    entry("cycle", "discharge", QStringLiteral("radioactive"));
    entry("cycle", "note", QString(), pasted);
    entry("intimate", "intimate", QStringLiteral("ghost"), pasted);
    entry("mood", "mood_moment", QStringLiteral("🦄"), pasted);
    entry("mood", "mood", QStringLiteral("9"));
    // The first line names the planted job and the rest is the user's text, with a CRLF and a
    // no-break space inside. A sheet that splits the two and joins them again has to give back the
    // same characters.
    entry("work", "shift", QStringLiteral("training"), QStringLiteral("job:OLD\nпринять склад\r\nи\u00A0сдать"));
    // Here the text sits in the value, with leading blanks, and the note holds something else, so
    // a save must not move or drop either.
    entry("lunar", "lunar_note", QStringLiteral("  Полнолуние\r\n") + areaForms, QStringLiteral("с другого телефона"));

    // The blanks around the title are part of the object name used to open this note, so the
    // matching table entry must repeat them exactly.
    auto note = NoteEvent::create({ .title = QStringLiteral("  Врач "), .date = late, .note = areaForms, .emoji = QString(),
                                    .isReminder = true, .isYearly = false, .holidayId = {}, .linkedToMilestones = true },
                                  noon);
    store.insert(std::move(note));
    // The reminder list mixes a number with a word, and the recurrence is paired with an interval
    // of zero years. The blanks in the title again form part of an object name in the table.
    auto date = ImportantDate::create({ .title = QStringLiteral(" Свадьба "), .date = late, .emoji = QString(),
                                        .reminderOffsetsRaw = QStringLiteral("0,soon"),
                                        .recurrenceRaw = QStringLiteral("monthly"), .intervalYears = 0,
                                        .linkedHolidayId = {} },
                                      noon);
    store.insert(std::move(date));
    // Saved before any screen opens, so the records belong to the starting state and are not
    // pending changes when the snapshot is taken.
    store.save();
}

/// A sheet the user opens and leaves by its own button without changing anything.
struct LeftSheet {
    // Becomes the end of the test name and of the render name, so it has to be unique and free of
    // blanks and punctuation.
    const char *name;
    const char *file; ///< the context view
    // Has to be a raw name that appTabFromRaw knows, since the test dereferences the result.
    const char *tab;
    AppContextID context;
    /// The items tapped, one after another, to open the sheet.
    QStringList open;
    // The object name by which the test waits for the sheet to open and, after the button, to go.
    const char *sheet;
    /// "sheetConfirm" for "Сохранить", "sheetCancel" for "Готово" and "Отмена".
    const char *leaveBy;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LeftSheet. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LeftSheet &c, std::ostream *os)
{
    *os << c.name;
}

// Builds the object name of today's calendar cell from the ISO date; on 10 March 2026 it would be
// "day-2026-03-10".
QString today()
{
    return QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
}

// Each row is one test. Four sheets are left by saving and six by closing or cancelling. The note
// event and the important date need two taps, since their items are reached by first opening
// today's cell.
const LeftSheet leftSheets[] = {
    { "WorkShiftDay", "Contexts/Work/WorkContextView.qml", "calendar", AppContextID::work, { today() },
      "workShiftDaySheet", "sheetConfirm" },
    { "WorkVacation", "Contexts/Work/WorkContextView.qml", "home", AppContextID::work, { QStringLiteral("addVacation") },
      "workVacationSheet", "sheetCancel" },
    { "CycleDay", "Contexts/Cycle/CycleContextView.qml", "calendar", AppContextID::cycle, { today() }, "cycleDaySheet",
      "sheetCancel" },
    { "IntimateDay", "Contexts/Cycle/IntimateContextView.qml", "calendar", AppContextID::intimate, { today() },
      "intimateDaySheet", "sheetCancel" },
    { "MoodDay", "Contexts/Mood/MoodContextView.qml", "calendar", AppContextID::mood, { today() }, "moodDaySheet",
      "sheetCancel" },
    { "LunarNote", "Contexts/Mood/LunarContextView.qml", "calendar", AppContextID::lunar, { today() }, "lunarNoteSheet",
      "sheetConfirm" },
    { "NotesDay", "Contexts/Dates/NotesContextView.qml", "calendar", AppContextID::notes, { today() }, "notesDaySheet",
      "sheetCancel" },
    { "NoteEvent", "Contexts/Dates/NotesContextView.qml", "calendar", AppContextID::notes,
      { today(), QStringLiteral("dayNote-  Врач ") }, "noteEventSheet", "sheetConfirm" },
    { "MilestoneDay", "Contexts/Dates/MilestonesContextView.qml", "calendar", AppContextID::milestones, { today() },
      "milestoneDaySheet", "sheetCancel" },
    { "ImportantDate", "Contexts/Dates/MilestonesContextView.qml", "calendar", AppContextID::milestones,
      { today(), QStringLiteral("event- Свадьба ") }, "importantDateSheet", "sheetConfirm" },
};

/// The real screens over a store file and a settings file: a sheet opened and left without a
/// change leaves both as they were, whatever its QML binds and sends on the way.
class SheetLeftUnchanged : public ::testing::TestWithParam<LeftSheet> {};

TEST_P(SheetLeftUnchanged, LeavesTheStoreAndTheSettingsAsTheyWere)
{
    const LeftSheet &c = GetParam();
    // The settings are planted through the harness's options, while the records go in afterwards,
    // once the store exists.
    ScreenHarness harness({ .storedSettings = plantSettings, .storeInFile = true });
    plantRecords(harness.store());
    ContextFrame frame(c.context, *appTabFromRaw(QString::fromLatin1(c.tab)), Clock::system());
    QQuickItem *root = harness.showOnFrame(QString::fromLatin1(c.file), c.tab, &frame);
    ASSERT_NE(root, nullptr) << harness.warningText();
    harness.settle();
    // Taken after the screen has settled, so anything the context view itself writes while loading
    // is already in the baseline and the comparison is about the sheet.
    const StoredContent before = StoredContent::read(harness.store(), harness.defaults());

    // Each item is waited for and looked up anew, because the second one may not exist until the
    // first tap has taken effect.
    for (const QString &name : c.open) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    }
    const QString sheet = QString::fromLatin1(c.sheet);
    ASSERT_TRUE(harness.waitForSheet(sheet, true)) << c.name;
    harness.render(QStringLiteral("left-unchanged-") + QString::fromLatin1(c.name));
    QQuickItem *button = nullptr;
    // The predicate also stores what it finds, so the button tapped next is the very item that
    // ended the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (button = harness.named(QString::fromLatin1(c.leaveBy))) != nullptr;
    }));
    harness.tap(button);
    ASSERT_TRUE(harness.waitForSheet(sheet, false)) << c.name;
    // Comes before the second reading, so that any write it brings about is counted as a change.
    endTurn();

    const std::string changes =
        StoredContent::read(harness.store(), harness.defaults()).changesSince(before);
    // An empty text means no difference; otherwise the text itself is printed and tells what
    // changed.
    EXPECT_TRUE(changes.empty()) << changes;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetLeftUnchanged, ::testing::ValuesIn(leftSheets),
                         [](const auto &info) { return std::string(info.param.name); });

/// Taps the item named, once it shows.
void tapOnceShown(ScreenHarness &harness, const QString &name)
{
    // A fatal failure here returns from this helper alone, not from the calling test; the name in
    // the message tells which step went missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
    harness.tap(harness.named(name));
    harness.settle();
}

// Every settings screen that writes on a change, walked through and left, and the job and
// intimate type editors saved as they opened: the settings file stays as it was.
TEST(SettingsLeftUnchanged, LeaveTheSettingsFileAsItWas)
{
    // Uses the same planted settings but no planted records, since this path goes through the
    // settings screens.
    ScreenHarness harness({ .storedSettings = plantSettings, .storeInFile = true });
    QQuickItem *root = harness.show(QStringLiteral("Settings/SettingsView.qml"));
    ASSERT_NE(root, nullptr) << harness.warningText();
    harness.settle();
    const StoredContent before = StoredContent::read(harness.store(), harness.defaults());
    // Each page entered needs one call of this, so the calls must match the depth of the path.
    const auto back = [&] { tapOnceShown(harness, QStringLiteral("backButton")); };

    tapOnceShown(harness, QStringLiteral("settingsLink"));
    // The three links are on the page behind "settingsLink", so each page is left again before the
    // next link is tapped.
    for (const char *page : { "link-DesignSettingsView.qml", "link-InterfaceSettingsView.qml",
                              "link-NotificationsSettingsView.qml" }) {
        tapOnceShown(harness, QString::fromLatin1(page));
        harness.render(QStringLiteral("left-unchanged-") + QString::fromLatin1(page));
        back();
    }
    tapOnceShown(harness, QStringLiteral("link-CalendarsListSettingsView.qml"));
    // Goes over the full list of contexts, so a context added to it is covered as well and needs a
    // "calendar-" item of its own.
    for (AppContextID context : allAppContexts) {
        // Adds the context's name to failures inside the loop, where the same steps are repeated
        // for different calendars.
        SCOPED_TRACE(rawValue(context).toStdString());
        tapOnceShown(harness, QStringLiteral("calendar-") + rawValue(context));
        harness.render(QStringLiteral("left-unchanged-calendar-") + rawValue(context));
        QString sheet;
        // Two contexts have an editor to open, and each gets the planted entry: job OLD or type
        // OWN. For the others the sheet name stays empty and the save step is skipped.
        if (context == AppContextID::work) {
            tapOnceShown(harness, QStringLiteral("job-OLD"));
            sheet = QStringLiteral("workJobSheet");
        } else if (context == AppContextID::intimate) {
            // The edit button is searched for inside the row of OWN, so the button of another type
            // cannot be taken by mistake.
            harness.tap(harness.named(harness.named(QStringLiteral("intimateType-OWN")), QStringLiteral("editType")));
            sheet = QStringLiteral("intimateTypeSheet");
        }
        if (!sheet.isEmpty()) {
            ASSERT_TRUE(harness.waitForSheet(sheet, true));
            // Confirms instead of cancelling: saving an untouched editor must write back the same
            // data, including the parts the editor cannot show.
            harness.tap(harness.named(QStringLiteral("sheetConfirm")));
            ASSERT_TRUE(harness.waitForSheet(sheet, false));
        }
        back();
    }
    // The first call leaves the list of calendars and the second the page behind "settingsLink",
    // which brings the path back to where the snapshot was taken.
    back();
    back();
    endTurn();

    const std::string changes =
        StoredContent::read(harness.store(), harness.defaults()).changesSince(before);
    EXPECT_TRUE(changes.empty()) << changes;
    // The settings store reports the planted parts it cannot read; the screens report nothing.
    for (const QString &warning : harness.warnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("cannot be read whole"))) << warning.toStdString();
}

} // namespace
} // namespace tarvelo::test
