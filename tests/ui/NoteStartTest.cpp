/*
 * Checks how a long note is shortened to a fixed number of UTF-16 units plus an ellipsis. The
 * table places characters of several units across the cut, where the whole character must go.
 * Megabyte notes then check the bounds of the result, down to text that offers no boundary at all.
 */
#include "ui/screen/NoteStart.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(NoteStart, ShortNotesStayWholeAndLongOnesAreCutOnACharacterBoundary)
{
    // One unit short of the limit, so whatever follows begins on the last unit that fits.
    const QString filler(noteStartLength - 1, u'a');
    const QString flag = QStringLiteral("🇷🇺");             // two code points, four UTF-16 units
    const QString accented = QStringLiteral("e\u0301");     // a letter and its combining mark
    const QString family = QStringLiteral("👩‍👩‍👧"); // joined by zero-width joiners
    struct Case {
        const char *name;
        QString note;
        QString start;
    };
    // With the flag, two units are left but it needs four, so both are given up and the result is
    // shorter than the limit.
    const Case cases[] = {
        { "empty", QString(), QString() },
        { "exactly_the_length", filler + u'b', filler + u'b' },
        { "one_over", filler + QStringLiteral("bc"), filler + QStringLiteral("b…") },
        { "surrogate_pair_across_the_cut", filler + QStringLiteral("😀x"), filler + QStringLiteral("…") },
        { "flag_across_the_cut", QString(noteStartLength - 2, u'a') + flag + flag,
          QString(noteStartLength - 2, u'a') + QStringLiteral("…") },
        { "combining_mark_across_the_cut", filler + accented + u'x', filler + QStringLiteral("…") },
        { "joined_emoji_across_the_cut", QString(noteStartLength - 3, u'a') + family,
          QString(noteStartLength - 3, u'a') + QStringLiteral("…") },
        { "line_breaks_are_kept", QStringLiteral("a\nb") + QString(noteStartLength, u'c'),
          QStringLiteral("a\nb") + QString(noteStartLength - 3, u'c') + QStringLiteral("…") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteStart(c.note), c.start) << c.name;
}

TEST(NoteStart, AMegabyteNoteGivesOnlyItsStart)
{
    for (const QString &unit : { QStringLiteral("заметка "), QStringLiteral("😀"), QStringLiteral("\n") }) {
        QString note;
        while (note.size() < (1 << 20))
            note += unit;
        const QString start = noteStart(note);
        // The extra one is the ellipsis; the lower bound leaves room for a character dropped at
        // the cut.
        EXPECT_LE(start.size(), noteStartLength + 1);
        EXPECT_GE(start.size(), noteStartLength - 8);
        EXPECT_TRUE(start.endsWith(u'…'));
        // Without its ellipsis the result must be an exact prefix of the note.
        EXPECT_TRUE(note.startsWith(start.chopped(1)));
        EXPECT_FALSE(start.chopped(1).back().isHighSurrogate());
    }
    // One letter under a megabyte of marks has no boundary to cut at: the cut falls between
    // two code points.
    const QString marked = u'a' + QString(1 << 20, QChar(0x0301));
    EXPECT_EQ(noteStart(marked), marked.left(noteStartLength) + QStringLiteral("…"));
}

} // namespace
} // namespace tarvelo
