#include "ui/forms/TextAreaEdit.h"
#include "ui/forms/TextBound.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/TextStart.h"

#include <QSignalSpy>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(TextStart, ShortNotesStayWholeAndLongOnesAreCutOnACharacterBoundary)
{
    const QString filler(textStartLength - 1, u'a');
    const QString flag = QStringLiteral("🇷🇺");             // two code points, four UTF-16 units
    const QString accented = QStringLiteral("e\u0301");     // a letter and its combining mark
    const QString family = QStringLiteral("👩‍👩‍👧"); // joined by zero-width joiners
    struct Case {
        const char *name;
        QString note;
        QString start;
    };
    const Case cases[] = {
        { "empty", QString(), QString() },
        { "exactly_the_length", filler + u'b', filler + u'b' },
        { "one_over", filler + QStringLiteral("bc"), filler + QStringLiteral("b…") },
        { "surrogate_pair_across_the_cut", filler + QStringLiteral("😀x"), filler + QStringLiteral("…") },
        { "flag_across_the_cut", QString(textStartLength - 2, u'a') + flag + flag,
          QString(textStartLength - 2, u'a') + QStringLiteral("…") },
        { "combining_mark_across_the_cut", filler + accented + u'x', filler + QStringLiteral("…") },
        { "joined_emoji_across_the_cut", QString(textStartLength - 3, u'a') + family,
          QString(textStartLength - 3, u'a') + QStringLiteral("…") },
        { "line_breaks_are_kept", QStringLiteral("a\nb") + QString(textStartLength, u'c'),
          QStringLiteral("a\nb") + QString(textStartLength - 3, u'c') + QStringLiteral("…") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(textStart(c.note), c.start) << c.name;
}

TEST(TextStart, AMegabyteNoteGivesOnlyItsStart)
{
    for (const QString &unit : { QStringLiteral("заметка "), QStringLiteral("😀"), QStringLiteral("\n") }) {
        QString note;
        while (note.size() < (1 << 20))
            note += unit;
        const QString start = textStart(note);
        EXPECT_LE(start.size(), textStartLength + 1);
        EXPECT_GE(start.size(), textStartLength - 8);
        EXPECT_TRUE(start.endsWith(u'…'));
        EXPECT_TRUE(note.startsWith(start.chopped(1)));
        EXPECT_FALSE(start.chopped(1).back().isHighSurrogate());
    }
    // One letter under a megabyte of marks has no boundary to cut at: the cut falls between
    // two code points.
    const QString marked = u'a' + QString(1 << 20, QChar(0x0301));
    EXPECT_EQ(textStart(marked), marked.left(textStartLength) + QStringLiteral("…"));
}

// A text area is given the start of a longer text; handed back unchanged, in the area's form of
// line breaks or not, it stands for the whole text, and anything else is the user's edit.
TEST(TextAreaEdit, TheStartHandedBackUnchangedIsTheWholeText)
{
    const QString line = QStringLiteral("строка\r\n");
    QString stored;
    while (stored.size() <= textAreaLimit * 3)
        stored += line;
    const QString start = TextAreaEdit::shown(stored);
    ASSERT_TRUE(TextAreaEdit::shownInPart(stored));
    ASSERT_LE(start.size(), textAreaLimit);
    EXPECT_TRUE(stored.startsWith(start));
    EXPECT_FALSE(start.endsWith(u'\r')) << "a line break is one character";

    const TextAreaEdit edit(stored);
    EXPECT_EQ(edit.edited(start), stored);
    EXPECT_EQ(edit.edited(shownInTextArea(start)), stored);
    EXPECT_EQ(edit.edited(stored), stored);
    EXPECT_EQ(edit.edited(start.chopped(1)), start.chopped(1));

    const QString shortText = QStringLiteral("коротко\r\n");
    EXPECT_FALSE(TextAreaEdit::shownInPart(shortText));
    EXPECT_EQ(TextAreaEdit::shown(shortText), shortText);
    EXPECT_EQ(TextAreaEdit(shortText).edited(QStringLiteral("коротко\n")), shortText);
}

// A single-line field is given the start of a longer text, never with a mark of its own; that
// start handed back stands for the whole text, and anything else typed is kept as typed, the
// text's own start left as it was included (its end deleted).
TEST(TextFieldEdit, TheStartHandedBackIsTheWholeTextAndAnEditKeepsWhatWasShown)
{
    const QString filler(textFieldLimit - 1, u'a');
    const struct {
        const char *name;
        QString stored;
        QString shown;
    } cases[] = {
        { "short", QStringLiteral("Кофе"), QStringLiteral("Кофе") },
        { "exactly_the_bound", filler + u'b', filler + u'b' },
        { "a_megabyte", QStringLiteral("Название ").repeated(120'000), QStringLiteral("Название ").repeated(120'000).first(textFieldLimit) },
        { "emoji_across_the_cut", filler + QStringLiteral("😀").repeated(10), filler },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFieldEdit edit(c.stored);
        EXPECT_EQ(TextFieldEdit::shown(c.stored), c.shown);
        EXPECT_EQ(edit.storedShownInPart(), c.shown != c.stored);
        EXPECT_FALSE(TextFieldEdit::shown(c.stored).contains(u'…'));
        EXPECT_EQ(edit.edited(c.shown), c.stored);
        EXPECT_EQ(edit.edited(c.stored), c.stored);
        EXPECT_EQ(edit.edited(c.shown.chopped(1)), c.shown.chopped(1));
        EXPECT_EQ(edit.edited(QStringLiteral("Чай")), QStringLiteral("Чай"));
    }
}

// What does not fit is the tail of what was just typed or pasted, which ends at the cursor; a
// text given whole loses its end; a surrogate pair is left out whole or kept whole.
TEST(TextBound, LeavesOutTheTailOfWhatWasJustTypedOrTheEndOfATextGivenWhole)
{
    constexpr qsizetype limit = 10;
    const QString emoji = QStringLiteral("😀");
    const struct {
        const char *name;
        QString text;
        qsizetype cursor;
        qsizetype grown;
        TextCut cut;
    } cases[] = {
        { "fits", QStringLiteral("abcdefghij"), 10, 1, {} },
        { "a_letter_typed_at_the_end", QStringLiteral("abcdefghijk"), 11, 1, { 10, 11 } },
        { "a_letter_typed_in_the_middle", QStringLiteral("abXcdefghij"), 3, 1, { 2, 3 } },
        { "a_paste_in_the_middle", QStringLiteral("ab12345cdef"), 7, 5, { 6, 7 } },
        { "a_paste_over_a_selection", QStringLiteral("a123456efghij"), 7, 3, { 4, 7 } },
        { "given_whole", QStringLiteral("abcdefghijklmn"), 14, 14, { 10, 14 } },
        { "given_with_the_cursor_at_its_start", QStringLiteral("abcdefghijklmn"), 0, 14, { 10, 14 } },
        { "grown_by_less_than_it_runs_over", QStringLiteral("abcdefghijklmn"), 5, 1, { 10, 14 } },
        { "an_emoji_typed_with_one_place_left", QStringLiteral("abcdefghi") + emoji, 11, 2, { 9, 11 } },
        { "an_emoji_across_the_end_of_a_text_given_whole", QStringLiteral("abcdefghi") + emoji + u'x', 12, 12, { 9, 12 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextCut cut = overflowCut(c.text, c.cursor, limit, c.grown);
        EXPECT_EQ(cut.from, c.cut.from);
        EXPECT_EQ(cut.to, c.cut.to);
    }
}

// As a field's validator the bound changes the text before the field takes it, puts the
// cursor where the cut was, and says so; a text that fits passes untouched and unsaid.
TEST(TextBound, AsAValidatorCutsTheTextBeforeTheFieldTakesIt)
{
    TextBound bound;
    QSignalSpy refused(&bound, &TextBound::refused);
    QString text = QStringLiteral("без конца");
    int cursor = 3;
    EXPECT_EQ(bound.validate(text, cursor), QValidator::Acceptable) << "no bound until one is given";
    EXPECT_EQ(text, QStringLiteral("без конца"));

    bound.setLimit(8);
    text = QStringLiteral("безЖ конц");
    cursor = 4;
    EXPECT_EQ(bound.validate(text, cursor), QValidator::Acceptable);
    EXPECT_EQ(text, QStringLiteral("без конц"));
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(refused.count(), 1);

    text = QStringLiteral("коротко");
    cursor = 7;
    EXPECT_EQ(bound.validate(text, cursor), QValidator::Acceptable);
    EXPECT_EQ(text, QStringLiteral("коротко"));
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(refused.count(), 1);
}

// A single-line field's validator puts a pasted text on one line as the field shows it, one
// space a line break, a CR LF pair included, before it counts against the bound; the cursor
// stays before the same character.
TEST(TextBound, AsAValidatorPutsLinesOnOneLineBeforeItCounts)
{
    const struct {
        const char *name;
        QString text;
        int cursor;
        int limit;
        QString kept;
        int keptCursor;
        bool refused;
    } cases[] = {
        { "lf", QStringLiteral("a\nb"), 3, 10, QStringLiteral("a b"), 3, false },
        { "cr", QStringLiteral("a\rb"), 3, 10, QStringLiteral("a b"), 3, false },
        { "cr_lf_is_one_space", QStringLiteral("a\r\nb"), 4, 10, QStringLiteral("a b"), 3, false },
        { "lf_cr_is_two", QStringLiteral("a\n\rb"), 4, 10, QStringLiteral("a  b"), 4, false },
        { "blank_lines_stay_spaces", QStringLiteral("a\r\n\r\nb"), 6, 10, QStringLiteral("a  b"), 4, false },
        { "separators_and_page_breaks", QStringLiteral("a\u2028b\u2029c\vd\fe\u0085f"), 11, 20,
          QStringLiteral("a b c d e f"), 11, false },
        { "cursor_before_a_pair_stays", QStringLiteral("ab\r\ncd"), 1, 10, QStringLiteral("ab cd"), 1, false },
        { "cursor_inside_a_pair_goes_after_its_space", QStringLiteral("ab\r\ncd"), 3, 10, QStringLiteral("ab cd"), 3,
          false },
        { "pairs_counted_as_one_fit", QStringLiteral("abc\r\ndef\r\ngh"), 12, 10, QStringLiteral("abc def gh"), 10,
          false },
        { "cut_after_joining", QStringLiteral("abc\r\ndef\r\nghijk"), 15, 10, QStringLiteral("abc def gh"), 10, true },
        { "tabs_are_no_line_breaks", QStringLiteral("a\tb"), 3, 10, QStringLiteral("a\tb"), 3, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextBound bound;
        bound.setLimit(c.limit);
        QSignalSpy refused(&bound, &TextBound::refused);
        QString text = c.text;
        int cursor = c.cursor;
        EXPECT_EQ(bound.validate(text, cursor), QValidator::Acceptable);
        EXPECT_EQ(text, c.kept);
        EXPECT_EQ(cursor, c.keptCursor);
        EXPECT_EQ(refused.count(), c.refused ? 1 : 0);
    }
}

} // namespace
} // namespace tarvelo
