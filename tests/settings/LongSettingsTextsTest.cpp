#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/contexts/work/WorkVacation.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"
#include "settings/IntimateTypeEditorModel.h"
#include "settings/IntimateTypesSectionModel.h"
#include "settings/SettingsWorld.h"
#include "settings/WorkJobEditorModel.h"
#include "settings/WorkJobsSectionModel.h"
#include "support/StoredContent.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/screen/TextStart.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo::test {
namespace {

class LongSettingsTexts : public ::testing::Test, public SettingsWorld {};

// A job's name and income title, a vacation's emoji and an own intimate type's name of a few
// hundred kilobytes, as a settings file may hold them: the rows and the editors' fields show
// only their start and opening them writes nothing. A field's start, left or typed back as it
// was, stands for the whole stored text and says so; anything else typed there is saved as
// typed, and the "…" a row ends the start with never reaches the settings.
TEST_F(LongSettingsTexts, RowsAndEditorFieldsShowOnlyTheStart)
{
    const QString name = QStringLiteral("Склад/").repeated(50'000);
    const QString incomeTitle = QStringLiteral("Зарплата/").repeated(40'000);
    const QString emoji = QStringLiteral("🌴").repeated(100'000);
    const QString typeName = QStringLiteral("Утром/").repeated(50'000);
    WorkJob job = settings.work().workJobs().first();
    job.name = name;
    job.financeIncomeTitle = incomeTitle;
    settings.work().upsertWorkJob(job);
    const auto seconds = [&](int day) { return static_cast<double>(at(2025, 3, day, 12).toSecsSinceEpoch()); };
    settings.work().upsertWorkVacation({ QStringLiteral("v"), job.id, seconds(17), seconds(20), emoji });
    settings.cycle().upsertIntimateType({ .id = QStringLiteral("OWN"), .name = typeName, .isBuiltIn = false });
    const QByteArray settingsFile = StoredContent::read(*store, defaults).settingsFile;

    WorkJobsSectionModel jobs(env());
    IntimateTypesSectionModel types(settings);
    jobs.editJob(job.id);
    types.edit(QStringLiteral("OWN"));
    ASSERT_NE(jobs.editor(), nullptr);
    ASSERT_NE(types.editor(), nullptr);
    WorkJobEditorModel &jobEditor = *jobs.editor();
    IntimateTypeEditorModel &typeEditor = *types.editor();
    const int typeRow = types.types()->indexOfKey(QStringLiteral("OWN"));
    ASSERT_GE(typeRow, 0);
    const struct {
        const char *where;
        QString shown;
        QString expected;
    } rows[] = {
        { "job row", jobs.jobs()->row(0).title, textStart(name) },
        { "vacation row", jobs.vacations()->row(0).title, textStart(emoji) + u' ' + textStart(name) },
        { "intimate type row", types.types()->row(typeRow).title, textStart(typeName) },
    };
    for (const auto &c : rows) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shown, c.expected);
    }
    EXPECT_EQ(StoredContent::read(*store, defaults).settingsFile, settingsFile);

    const struct {
        const char *field;
        QString stored;
        std::function<QString()> shown;
        std::function<void(const QString &)> type;
        std::function<QString()> value; ///< what a save would store
        std::function<bool()> hasChanges;
        std::function<bool()> shownInPart;
    } fields[] = {
        { "job name", name, [&] { return jobEditor.name(); }, [&](const QString &t) { jobEditor.setName(t); },
          [&] { return jobEditor.job().name; }, [&] { return jobEditor.hasChanges(); },
          [&] { return jobEditor.nameShownInPart(); } },
        { "income title", incomeTitle, [&] { return jobEditor.financeIncomeTitle(); },
          [&](const QString &t) { jobEditor.setFinanceIncomeTitle(t); }, [&] { return jobEditor.job().financeIncomeTitle; },
          [&] { return jobEditor.hasChanges(); }, [&] { return jobEditor.financeIncomeTitleShownInPart(); } },
        { "intimate type name", typeName, [&] { return typeEditor.name(); },
          [&](const QString &t) { typeEditor.setName(t); }, [&] { return typeEditor.item().name; },
          [&] { return typeEditor.hasChanges(); }, [&] { return typeEditor.nameShownInPart(); } },
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        const QString start = f.stored.first(textFieldLimit);
        EXPECT_EQ(f.shown(), start);
        EXPECT_TRUE(f.shownInPart());
        EXPECT_FALSE(f.hasChanges());
        // The last letter deleted: the shown start less that letter is what a save keeps.
        f.type(start.chopped(1));
        EXPECT_EQ(f.shown(), start.chopped(1));
        EXPECT_EQ(f.value(), start.chopped(1));
        EXPECT_TRUE(f.hasChanges());
        f.type(start);
        EXPECT_EQ(f.shown(), start);
        EXPECT_EQ(f.value(), f.stored);
        EXPECT_FALSE(f.hasChanges());
    }

    // A name typed anew is saved; the income title left alone stays whole; an edited start is
    // saved as the field showed it.
    jobEditor.setName(QStringLiteral("Кафе"));
    jobEditor.save();
    EXPECT_EQ(settings.work().workJobs().first().name, QStringLiteral("Кафе"));
    EXPECT_EQ(settings.work().workJobs().first().financeIncomeTitle, incomeTitle);
    typeEditor.setName(typeEditor.name() + QStringLiteral("!"));
    typeEditor.save();
    const QList<IntimateTypeItem> &stored = settings.cycle().intimateTypes();
    const auto own = std::find_if(stored.begin(), stored.end(), [](const IntimateTypeItem &t) { return t.id == "OWN"; });
    ASSERT_NE(own, stored.end());
    EXPECT_EQ(own->name, typeName.first(textFieldLimit) + QStringLiteral("!"));
    EXPECT_FALSE(own->name.contains(u'…'));
}

} // namespace
} // namespace tarvelo::test
