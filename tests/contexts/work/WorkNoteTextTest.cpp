/*
 * Checks how shift details and task details are written as text of key=value pairs joined by
 * semicolons, and how that text is read back. Writers trim and percent-encode the free note, so
 * separators inside it cannot split the pairs; readers take whatever they can use and drop the
 * rest. Each reader is also compared with its shorter form, which skips the free text but must
 * agree on everything else. The last tests turn the stored kinds and times into titles, counted
 * shifts and hours.
 */
#include "contexts/work/WorkNoteText.h"
#include "contexts/work/WorkShiftKind.h"
#include "contexts/work/WorkShiftMeta.h"
#include "contexts/work/WorkTaskNote.h"
#include "model/contexts/work/WorkJob.h"
#include "support/TestSupport.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace tarvelo;

namespace {

// The texts read the same in every zone; the task days are local calendar days.
class WorkNoteTextTest : public ::testing::TestWithParam<QByteArray> {
protected:
    // Follows the zone of the test parameter. The task readers need it to turn a written day into
    // the start of that day in local time.
    Calendar cal = test::calendarIn(GetParam());
};

// Each case is written and then read back. Missing times and blank texts leave no key behind, and
// a negative start is kept as it is.
TEST_P(WorkNoteTextTest, MetaTextsRoundTrip)
{
    const struct {
        WorkShiftMeta meta;
        const char *text;
    } cases[] = {
        { { 540, 1080, "Привет; мир", "" }, "start=540;end=1080;note=Привет%3B%20мир" },
        { { std::nullopt, std::nullopt, "", "" }, "" },
        { { -30, std::nullopt, "", "Иван" }, "start=-30;cover=Иван" },
        { { std::nullopt, 600, "100% = да\n", "" }, "end=600;note=100%25%20%3D%20да" },
        // The beach emoji is a symbol, its variation selector a mark that stays as it is.
        { { std::nullopt, std::nullopt, "🏖️ ok", "" }, "note=%F0%9F%8F%96\xEF\xB8\x8F%20ok" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.meta.noteText(), QString::fromUtf8(c.text));
        // The writer trims the note, so the line break after "100% = да" never reaches the text
        // and cannot come back.
        WorkShiftMeta expected = c.meta;
        expected.note = expected.note.trimmed();
        EXPECT_EQ(WorkShiftMeta::parse(QString::fromUtf8(c.text)), expected) << c.text;
    }
    // Blank note and cover are left out, so the mark keeps only its tag.
    EXPECT_EQ((WorkShiftMeta { std::nullopt, std::nullopt, "", "   \n" }).noteText(), QString());
    // Only the outer spaces go; the one between the words is kept as %20.
    EXPECT_EQ((WorkShiftMeta { std::nullopt, std::nullopt, "  в ночь  ", "" }).noteText(), QStringLiteral("note=в%20ночь"));
}

// Reading never fails as a whole: a bad value costs only its own field, and a text without any
// pair becomes the note itself.
TEST_P(WorkNoteTextTest, MetaReadsLeniently)
{
    // A number may carry a sign but no spaces, and must fit an int, so 99999999999 gives no start.
    // Keys are case-sensitive, which is why "Note=c" is ignored, and of two notes the later wins.
    // Leading equals signs are skipped, and after them the first one ends the key, so "note=a=b"
    // gives "a=b". A value that does not decode to UTF-8 stays as written.
    const struct {
        const char *text;
        WorkShiftMeta meta;
    } cases[] = {
        { "просто заметка", { std::nullopt, std::nullopt, "просто заметка", "" } },
        { "", {} },
        { "start=abc;end=600", { std::nullopt, 600, "", "" } },
        { "start=+30", { 30, std::nullopt, "", "" } },
        { "start= 30;end=30 ", {} },
        { ";;end=600;", { std::nullopt, 600, "", "" } },
        { "start=99999999999", {} },
        { "note=50%;cover=%ZZ", { std::nullopt, std::nullopt, "50%", "%ZZ" } },
        { "note=%FF%FE", { std::nullopt, std::nullopt, "%FF%FE", "" } },
        { "note=a;note=b;Note=c", { std::nullopt, std::nullopt, "b", "" } },
        { "==start=5;end=;x=1;=7", { 5, std::nullopt, "", "" } },
        { "note=a=b", { std::nullopt, std::nullopt, "a=b", "" } },
        // The times are read before the comment; the cover after it is read.
        { "start=5;note=x;start=7;cover=y", { 5, std::nullopt, "x", "y" } },
        { "note=;start=5", { 5, std::nullopt, "", "" } },
    };
    // Both readers get the same text, so the times must come out alike whether or not the note and
    // cover are wanted.
    for (const auto &c : cases) {
        EXPECT_EQ(WorkShiftMeta::parse(QString::fromUtf8(c.text)), c.meta) << c.text;
        // The hours read only the times.
        EXPECT_EQ(WorkShiftMeta::parseTimes(QString::fromUtf8(c.text)),
                  (WorkShiftMeta { c.meta.startMinutes, c.meta.endMinutes, {}, {} }))
            << c.text;
    }
}

// The shorter walk may replace the full one only where no filled note comes first. An empty
// "note=" does not stop it, so the keys behind it are still found.
TEST_P(WorkNoteTextTest, KeysBeforeTheFreeTextReadAsAllKeys)
{
    using WorkNoteText::pairs;
    using WorkNoteText::pairsBefore;
    // Without a note part both walks find the same pairs.
    for (const char *text : { "", ";;", "a", "=", "===", "a=", "a=;", "a=1", "==a=1;b==2;;c=;d;=;e=3=4;a=5", ";x=1;y",
                              "note=", "note=;a=1", "a;b;c=1", "cover=1;plan=1" })
        EXPECT_EQ(pairsBefore(QString::fromUtf8(text), WorkNoteText::noteKey), pairs(QString::fromUtf8(text))) << text;
    // The walk stops at a note with a value.
    const QHash<QString, QStringView> before = pairsBefore(QStringLiteral("a=1;note=x;b=2;a=3"), WorkNoteText::noteKey);
    // Neither b nor the second a may appear: had the walk gone on past the note, a would no longer
    // be 1.
    EXPECT_EQ(before.keys(), QStringList { QStringLiteral("a") });
    EXPECT_EQ(before.value(QStringLiteral("a")), u"1");
}

// Runs the readers over very long notes, where the times must come out the same as from a short
// mark.
TEST_P(WorkNoteTextTest, LongNotesKeepTheirKeys)
{
    // A pasted megabyte, encoded as the writers keep it, and damaged: separators inside.
    QString words;
    // The size counts UTF-16 units. Each repeat adds a semicolon and an equals sign, which split
    // the pairs when left unencoded.
    while (words.size() < (1 << 20))
        words += QStringLiteral("очень длинный текст; a=b ");
    const QString encoded = WorkNoteText::percentEncode(words.trimmed());
    // The cover stands after the long note, so it is found only if the encoded note holds no
    // separator of its own.
    const QString mark = QStringLiteral("start=540;end=1080;note=") + encoded + QStringLiteral(";cover=Оля");
    EXPECT_EQ(WorkShiftMeta::parse(mark), (WorkShiftMeta { 540, 1080, words.trimmed(), QStringLiteral("Оля") }));
    EXPECT_EQ(WorkShiftMeta::parseTimes(mark), (WorkShiftMeta { 540, 1080, {}, {} }));
    // Here the note is left raw, so it ends at its first semicolon and just "очень длинный текст"
    // remains. The end time behind it is not read, as times count only before the note.
    const QString damaged = QStringLiteral("start=540;note=") + words + QStringLiteral(";end=60");
    EXPECT_EQ(WorkShiftMeta::parse(damaged),
              (WorkShiftMeta { 540, std::nullopt, QStringLiteral("очень длинный текст"), {} }));
    EXPECT_EQ(WorkShiftMeta::parseTimes(damaged), (WorkShiftMeta { 540, std::nullopt, {}, {} }));
    // With no equals sign left there is no pair, so the whole text is the note, with its
    // semicolons and its trailing space untrimmed.
    QString plain = words;
    plain.replace(QLatin1Char('='), QLatin1Char('-'));
    EXPECT_EQ(WorkShiftMeta::parse(plain), (WorkShiftMeta { std::nullopt, std::nullopt, plain, {} }));
    EXPECT_EQ(WorkShiftMeta::parseTimes(plain), WorkShiftMeta {});
    // The state reader leaves the note empty, while the full reader decodes all of it.
    const QString task = QStringLiteral("done=1;day=2026-03-09;note=") + encoded;
    EXPECT_EQ(WorkTaskNote::parseState(task, cal), (WorkTaskNote { true, cal.date(2026, 3, 9), std::nullopt, {} }));
    EXPECT_EQ(parseWorkTaskNote(task, cal).note, words.trimmed());
}

// Letters, marks and numbers of any script stay readable; spaces, punctuation and symbols are
// escaped as UTF-8 bytes. Decoding gives no value for broken input instead of a partial text.
TEST_P(WorkNoteTextTest, PercentCodecKeepsLettersMarksAndNumbers)
{
    using namespace WorkNoteText;
    EXPECT_EQ(percentEncode(QStringLiteral("Abc ёЖ 42 ٣ Ⅻ ½")), QStringLiteral("Abc%20ёЖ%2042%20٣%20Ⅻ%20½"));
    EXPECT_EQ(percentEncode(QStringLiteral("a;b=c%\n")), QStringLiteral("a%3Bb%3Dc%25%0A"));
    // "%41" must come back as those three characters and not as "A", which works because the
    // percent sign is itself escaped.
    for (const QString &text : { QStringLiteral("Привет; мир"), QStringLiteral("🏖️"), QStringLiteral("e\u0301"),
                                 QStringLiteral("%41"), QString() })
        EXPECT_EQ(percentDecode(percentEncode(text)), text);
    // Hex digits are accepted in lower case too.
    EXPECT_EQ(percentDecode(QStringLiteral("%d0%9f")), QStringLiteral("П"));
    EXPECT_FALSE(percentDecode(QStringLiteral("%")));
    EXPECT_FALSE(percentDecode(QStringLiteral("abc%4")));
    EXPECT_FALSE(percentDecode(QStringLiteral("%C0%AF"))); // an overlong form is no UTF-8
    // This variant falls back to the text as written: %D0 alone is only the first half of a
    // two-byte character.
    EXPECT_EQ(percentDecodedOrRaw(QStringLiteral("%D0")), QStringLiteral("%D0"));
    EXPECT_FALSE(percentDecode(QStringLiteral("%D0x%9F"))); // a character's bytes split by a letter
    // Raw and escaped characters may be mixed. In the next check four escaped bytes form one
    // emoji, and the letter after it must not be swallowed.
    EXPECT_EQ(percentDecode(QStringLiteral("Ж%20😀%2C%D0%9F%D1%80%D0%B8")), QStringLiteral("Ж 😀,При"));
    EXPECT_EQ(percentDecode(QStringLiteral("%f0%9f%98%80a")), QStringLiteral("😀a"));

    // A megabyte note, as this build writes it and with every character escaped.
    const QString line = QStringLiteral("Смена; взять ключи = 2 шт., позвонить 😀 e\u0301\n");
    // Whole repeats only, so the length stays at or just below 1024 * 1024 units and no emoji or
    // accent is cut in two.
    const QString note = line.repeated(1024 * 1024 / line.size());
    EXPECT_EQ(percentDecode(percentEncode(note)), note);
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    EXPECT_EQ(percentDecode(QString::fromLatin1(QUrl::toPercentEncoding(note))), note);
}

// Days are written as dates without a time, so they come back as the start of the local day.
TEST_P(WorkNoteTextTest, TaskNotesRoundTripOnTheLocalDay)
{
    EXPECT_EQ(workTaskNote(false, std::nullopt, std::nullopt, "", cal), QStringLiteral("done=0"));
    // 00:30 and 23:45 lie near the two ends of a day, so a date taken in UTC instead of local time
    // would slip to a neighbouring day in zones away from UTC.
    const QDateTime day = cal.date(2026, 3, 9, 0, 30);
    const QDateTime deadline = cal.date(2026, 3, 12, 23, 45);
    const QString text = workTaskNote(true, day, deadline, QStringLiteral(" купить "), cal);
    EXPECT_EQ(text, QStringLiteral("done=1;day=2026-03-09;deadline=2026-03-12;note=купить"));
    const WorkTaskNote back = parseWorkTaskNote(text, cal);
    EXPECT_TRUE(back.done);
    EXPECT_EQ(back.day, cal.date(2026, 3, 9));
    EXPECT_EQ(back.deadline, cal.date(2026, 3, 12));
    EXPECT_EQ(back.note, QStringLiteral("купить"));
    // Just after local midnight the day is still that local day, east or west of UTC.
    const QDateTime earlyMorning = cal.date(2026, 3, 8, 0, 30);
    EXPECT_EQ(parseWorkTaskNote(workTaskNote(false, earlyMorning, std::nullopt, "", cal), cal).day,
              cal.startOfDay(earlyMorning));
}

// A task is done only with the exact value 1, and the last such key before the note decides. Dates
// must exist and be written in full as yyyy-MM-dd: 29 February passes in 2024 but not in 2026, and
// "2026-3-05" or a date with a time is dropped. Unlike a shift's text, plain words without a pair
// are not taken as the note.
TEST_P(WorkNoteTextTest, TaskNotesReadLeniently)
{
    const struct {
        const char *text;
        bool done;
        std::optional<QDate> day;
        std::optional<QDate> deadline;
        const char *note;
    } cases[] = {
        { "done=yes", false, {}, {}, "" },
        { "done=1;done=0", false, {}, {}, "" },
        { "done=0;done=1", true, {}, {}, "" },
        { "day=2026-13-01;deadline=2026-02-29", false, {}, {}, "" },
        { "day=2024-02-29;deadline=2026-3-05", false, QDate(2024, 2, 29), {}, "" },
        { "deadline=2026-03-05T10:00;note=%", false, {}, {}, "%" },
        { "note=купить%20хлеб;other=1", false, {}, {}, "купить хлеб" },
        { "просто текст", false, {}, {}, "" },
        { "done=1;note=x;done=0;deadline=2026-03-05", true, {}, {}, "x" },
    };
    for (const auto &c : cases) {
        const WorkTaskNote task = parseWorkTaskNote(QString::fromUtf8(c.text), cal);
        EXPECT_EQ(task.done, c.done) << c.text;
        EXPECT_EQ(task.day, c.day ? std::optional<QDateTime>(cal.startOfDay(*c.day)) : std::nullopt) << c.text;
        EXPECT_EQ(task.deadline, c.deadline ? std::optional<QDateTime>(cal.startOfDay(*c.deadline)) : std::nullopt)
            << c.text;
        EXPECT_EQ(task.note, QString::fromUtf8(c.note)) << c.text;
        // A task's row reads all but the note text.
        EXPECT_EQ(WorkTaskNote::parseState(QString::fromUtf8(c.text), cal),
                  (WorkTaskNote { task.done, task.day, task.deadline, {} }))
            << c.text;
    }
}

// A stored kind that is not known, even "Day" with a capital, is titled as a day off.
TEST_P(WorkNoteTextTest, KindsAndTitles)
{
    const std::pair<const char *, const char *> titles[] = {
        { "day", "Дневная" }, { "night", "Ночная" }, { "custom", "Своё время" }, { "off", "Выходной" },
        { "cover", "Замена (я за кого-то)" }, { "replaced", "Меня заменяют" }, { "Day", "Выходной" }, { "", "Выходной" },
    };
    for (const auto &[raw, title] : titles)
        EXPECT_EQ(shiftKindTitle(QString::fromUtf8(raw)), QString::fromUtf8(title)) << raw;
    for (WorkShiftKind kind : allWorkShiftKinds)
        EXPECT_EQ(workShiftKindFromRaw(rawValue(kind)), kind);
    EXPECT_FALSE(workShiftKindFromRaw(QStringLiteral("nights")));
    // Covering for someone counts as a shift worked; being replaced does not, nor does a value
    // that is no kind at all.
    EXPECT_TRUE(isCountedShift(QStringLiteral("cover")));
    EXPECT_FALSE(isCountedShift(QStringLiteral("replaced")));
    EXPECT_FALSE(isCountedShift(QStringLiteral("vacation")));
}

// Two different times decide the length whatever the kind, so even a day off with 540 to 1080
// gives 9 hours. Otherwise the job's default length is used, then a length fixed for the kind. An
// end before the start is on the next day: 1200 to 480 is 480 - 1200 + 1440 = 720 minutes, or 12
// hours. A replaced shift without times gives 0 even with a job.
TEST_P(WorkNoteTextTest, ShiftHours)
{
    WorkJob nineToSix;
    WorkJob nightJob;
    nightJob.defaultStartMinutes = 1200;
    nightJob.defaultEndMinutes = 480;
    // Equal default times give no length, so the custom shift falls through to the 8 hours of its
    // kind.
    WorkJob noLength;
    noLength.defaultStartMinutes = 0;
    noLength.defaultEndMinutes = 0;
    const std::optional<int> none;
    const struct {
        const char *kind;
        std::optional<int> start, end;
        const WorkJob *job;
        double hours;
    } cases[] = {
        { "off", 540, 1080, &nineToSix, 9 },
        { "night", 1200, 480, &nineToSix, 12 }, // over midnight
        { "night", 1200, 480, nullptr, 12 },
        { "day", 1320, 90, nullptr, 3.5 },
        { "day", none, none, &nightJob, 12 }, // the default length wraps too
        { "day", 600, 600, &nightJob, 12 },   // equal times keep the default
        { "custom", 600, 600, &noLength, 8 },
        { "cover", none, 1080, &nineToSix, 9 },
        { "day", none, none, nullptr, 9 },
        { "night", none, none, nullptr, 12 },
        { "custom", none, none, nullptr, 8 },
        { "cover", none, none, nullptr, 8 },
        { "replaced", none, none, &nineToSix, 0 },
        { "off", none, none, nullptr, 0 },
        { "vacation", none, none, &nineToSix, 0 },
    };
    // The -1 only marks a missing time in the failure message.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(shiftHours(QString::fromUtf8(c.kind), c.start, c.end, c.job), c.hours)
            << c.kind << " " << c.start.value_or(-1) << "-" << c.end.value_or(-1);
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkNoteTextTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
