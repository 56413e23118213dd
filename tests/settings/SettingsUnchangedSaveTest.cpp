/*
 * Checks that opening an entry in a settings editor and saving it untouched changes nothing on
 * disk, even when the stored entry is odd. Each case writes its bytes to a new defaults file
 * through StoredSettings, opens the settings over it and hands them to a section model. The test
 * then takes a snapshot, edits the entry by its id, saves, and compares a second snapshot with the
 * first. The snapshot has to come after the settings and the section are built, so that only the
 * edit and the save are measured.
 */
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/contexts/work/WorkJob.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"
#include "settings/IntimateTypeEditorModel.h"
#include "settings/IntimateTypesSectionModel.h"
#include "settings/WorkJobEditorModel.h"
#include "settings/WorkJobsSectionModel.h"
#include "support/ScreenWorld.h"
#include "support/StoredContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo::test {
namespace {

/// A settings file as another build or a hand edit may have left it, opened by the settings
/// store, and a store file beside it.
class StoredSettings {
public:
    /// Writes `stored` under `key` as it stands, then opens the settings over the file.
    StoredSettings(const QString &key, const QByteArray &stored)
    {
        {
            // The inner block ends the raw Defaults before the same path is opened again below,
            // and flush() puts the bytes in the file first. This way the settings start from the
            // file and not from values set in memory.
            Defaults raw(settingsPath());
            raw.setData(key, stored);
            raw.flush();
        }
        defaults = std::make_unique<Defaults>(settingsPath());
        settings = std::make_unique<AppSettingsStore>(*defaults, clock, cal);
        store = ModelContext::open(dir.filePath(QStringLiteral("settings.store")), modelSchema());
    }

    [[nodiscard]] QString settingsPath() const { return dir.filePath(QStringLiteral("defaults.json")); }
    [[nodiscard]] StoredContent stored()
    {
        // Reads the model store as well as the defaults, so a save that wrongly touched the store
        // file would also count as a change.
        return StoredContent::read(*store, *defaults);
    }
    [[nodiscard]] ScreenEnvironment env()
    {
        // The environment only borrows pointers into this object, so the world has to outlive any
        // section model made from it.
        ScreenEnvironment e;
        e.store = store.get();
        e.clock = &clock;
        e.calendar = cal;
        e.settings = settings.get();
        e.push = &push;
        return e;
    }

    // The order of the members matters: the directory comes first and is removed last, the clock
    // is set from the calendar, and the settings are destroyed before the defaults, clock and
    // calendar they were built on.
    QTemporaryDir dir;
    Calendar cal = calendarIn(QByteArrayLiteral("Europe/Moscow"));
    FixedClock clock { cal.date(2025, 3, 10, 14, 0) };
    CountingPush push;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
    std::unique_ptr<ModelContext> store;
};

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

/// A job as this build writes it, starting on 2 March 2025.
QJsonObject jobJson(const QString &id, const Calendar &cal)
{
    // The start lies eight days before the world's clock of 10 March, so a save that stamped the
    // job with today's date would show as a change.
    WorkJob job = WorkJob::makeDefault(FixedClock(cal.date(2025, 3, 2, 9, 0)), cal);
    // A fixed id lets the tests open the job by name and tell it from a second one.
    job.id = id;
    job.name = QStringLiteral("Склад");
    return *job.toJson();
}

TEST(SettingsUnchangedSave, AJobSavedUnchangedLeavesTheSettingsFileAsItWas)
{
    const Calendar cal = calendarIn(QByteArrayLiteral("Europe/Moscow"));
    // Starts from a valid job and alters one member, so a failing case points at that member
    // alone.
    const auto changed = [&](std::function<void(QJsonObject &)> change) {
        QJsonObject job = jobJson(QStringLiteral("J"), cal);
        change(job);
        return compact({ job });
    };
    struct Case {
        const char *name;
        QByteArray stored;
    };
    // Several cases hold values the editor would not let a user enter, and they must come through
    // as they are. A payday of 45 has to stay 45 rather than be cut to 31, and a start of 1500
    // minutes, past the 1440 of a day, has to stay 1500.
    const Case cases[] = {
        { "as this build writes it", compact({ jobJson(QStringLiteral("J"), cal) }) },
        { "no schedule history (an older build)", changed([](QJsonObject &j) { j.remove(QStringLiteral("segments")); }) },
        { "payday beyond the month", changed([](QJsonObject &j) { j[QStringLiteral("paydayValue")] = 45; }) },
        { "shift times past the day", changed([](QJsonObject &j) { j[QStringLiteral("defaultStartMinutes")] = 1500; }) },
        { "a member of a newer build", changed([](QJsonObject &j) { j[QStringLiteral("overtimeRate")] = 1.5; }) },
        { "the largest rate", changed([](QJsonObject &j) { j[QStringLiteral("rate")] = 999999999999.99; }) },
        { "a rate beyond the largest", changed([](QJsonObject &j) { j[QStringLiteral("rate")] = 1e15; }) },
        { "5 MB name",
          changed([](QJsonObject &j) { j[QStringLiteral("name")] = QStringLiteral("Склад/").repeated(900'000); }) },
        { "another job of an older build",
          [&] {
              // Saving J must not bring K up to date on the way: K still has to lack its segments
              // afterwards.
              QJsonObject other = jobJson(QStringLiteral("K"), cal);
              other.remove(QStringLiteral("segments"));
              return compact({ jobJson(QStringLiteral("J"), cal), other });
          }() },
        { "an unreadable job before it",
          [&] {
              // The odd job stands first, so J is at index 1 in the file but would be at index 0
              // in a list of the readable jobs alone. A save that mixed up the two positions would
              // overwrite K, and one that wrote back only the readable jobs would lose it.
              QJsonObject other = jobJson(QStringLiteral("K"), cal);
              other[QStringLiteral("payMode")] = QStringLiteral("daily");
              return compact({ other, jobJson(QStringLiteral("J"), cal) });
          }() },
        { "spaced out by hand", QJsonDocument(QJsonArray { jobJson(QStringLiteral("J"), cal) }).toJson() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, with its own directory, so nothing carries over from the case
        // before.
        StoredSettings world(QStringLiteral("workJobs"), c.stored);
        WorkJobsSectionModel section(world.env());
        const StoredContent before = world.stored();

        section.editJob(QStringLiteral("J"));
        // Stops the whole test on null, since the editor is used right below; later cases then do
        // not run.
        ASSERT_NE(section.editor(), nullptr);
        EXPECT_FALSE(section.editor()->hasChanges());
        // Called although there are no changes: save() itself has to leave the file alone, not
        // just the button that leads to it.
        section.editor()->save();
        const std::string changes = world.stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

TEST(SettingsUnchangedSave, AnIntimateTypeSavedUnchangedLeavesTheSettingsFileAsItWas)
{
    QJsonArray builtIns;
    for (const IntimateTypeItem &item : IntimateTypeItem::builtIns())
        builtIns.append(item.toJson());
    // Works on a copy, because prepend() would otherwise leave one case's type in the list of the
    // next. The result is the given type at index 0 with the built-in ones after it.
    const auto with = [&](const QJsonObject &first) {
        QJsonArray all = builtIns;
        all.prepend(first);
        return compact(all);
    };
    const QJsonObject own { { "id", "OWN" }, { "name", "Утром" }, { "isBuiltIn", false } };
    struct Case {
        const char *name;
        QByteArray stored;
    };
    // The name with blanks around it catches trimming on load or save, and the extra "emoji"
    // member catches an entry rebuilt from known members only.
    const Case cases[] = {
        { "as this build writes it", with(own) },
        { "a member of a newer build",
          with({ { "id", "OWN" }, { "name", "Утром" }, { "isBuiltIn", false }, { "emoji", "🔥" } }) },
        { "a name with blanks around", with({ { "id", "OWN" }, { "name", "  Утром " }, { "isBuiltIn", false } }) },
        { "5 MB name",
          with({ { "id", "OWN" }, { "name", QStringLiteral("Утром/").repeated(900'000) }, { "isBuiltIn", false } }) },
        { "an unreadable type before it",
          [&] {
              QJsonArray all = builtIns;
              all.prepend(own);
              // Prepended last, so it ends up at index 0 and OWN at index 1. Its id is a number
              // where the other types have a string.
              all.prepend(QJsonObject { { "id", 5 }, { "name", "?" } });
              return compact(all);
          }() },
        { "spaced out by hand",
          [&] {
              QJsonArray all = builtIns;
              all.prepend(own);
              // The default form of toJson() is indented, so writing the same list back in compact
              // form would already change the file.
              return QJsonDocument(all).toJson();
          }() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoredSettings world(QStringLiteral("intimateTypes"), c.stored);
        IntimateTypesSectionModel section(*world.settings);
        const StoredContent before = world.stored();

        section.edit(QStringLiteral("OWN"));
        ASSERT_NE(section.editor(), nullptr);
        EXPECT_FALSE(section.editor()->hasChanges());
        section.editor()->save();
        const std::string changes = world.stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

} // namespace
} // namespace tarvelo::test
