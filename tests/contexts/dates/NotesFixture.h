/*
 * Gives note tests a short way to fill the store. Both overloads end in one insert and return the
 * stored object, whose identity or deletion state a test can use later.
 */
#pragma once

#include "MilestonesFixture.h"

#include "model/NoteEvent.h"

namespace tarvelo::test {

/// The milestones fixture with notes: a real store, a fixed clock at 14:00 on 10 March 2025
/// in the zone under test.
class NotesFixture : public MilestonesFixture {
protected:
    struct NoteSpec {
        QString title;
        QDateTime date;
        bool yearly = false;
        bool reminder = false;
        bool linked = false;
        QString note;
    };

    NoteEvent *note(const NoteSpec &spec)
    {
        // The note's own date is also the last argument, so nothing here depends on the fixture's
        // clock. The holiday id stays empty.
        return store->insert(NoteEvent::create({ .title = spec.title,
                                                 .date = spec.date,
                                                 .note = spec.note,
                                                 .emoji = QStringLiteral("📝"),
                                                 .isReminder = spec.reminder,
                                                 .isYearly = spec.yearly,
                                                 .holidayId = {},
                                                 .linkedToMilestones = spec.linked },
                                               spec.date));
    }
    // Goes through NoteSpec, so reminder and linked stay false; a test that needs either passes a
    // spec.
    NoteEvent *note(const QString &title, const QDateTime &date, bool yearly = false)
    {
        return note({ .title = title, .date = date, .yearly = yearly });
    }
};

} // namespace tarvelo::test
