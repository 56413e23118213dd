/*
 * Tests two parts of the settings without a screen: the dates section with its zodiac sign,
 * holidays and lead times, and the list of intimate types with its editor. Both fixtures build a
 * section model on the settings of a shared base. Tests act through the model and read the result
 * back from the settings, or write the settings directly and see what the model makes of them.
 * Holidays, lead times and types are addressed by a text key, not by row.
 */
#include "model/contexts/dates/HolidayDefinition.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/MoodSettings.h"
#include "settings/DatesSectionsModel.h"
#include "settings/IntimateTypesSectionModel.h"
#include "settings/SettingsWorld.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// SettingsWorld is a base and not a member, so its settings exist before the model that refers to
// them is built.
class DatesSections : public ::testing::Test, public SettingsWorld {
protected:
    DatesSectionsModel model { settings };

    [[nodiscard]] int holidaysOn() const
    {
        int on = 0;
        for (const SettingsRow &row : model.holidays()->rows())
            on += row.on ? 1 : 0;
        return on;
    }
};

TEST_F(DatesSections, TheSignPicker)
{
    const QStringList signs = DatesSectionsModel::signOptions();
    ASSERT_EQ(signs.size(), 12);
    EXPECT_EQ(signs.first(), QStringLiteral("♈ Овен"));
    EXPECT_EQ(signs.last(), QStringLiteral("♓ Рыбы"));
    EXPECT_EQ(model.signIndex(), 4); // leo

    // Leo, the fifth sign, is the default and also what an unknown text is shown as. Reading
    // leaves that text in the settings; a choice replaces it.
    settings.mood().setZodiacSignRaw(QStringLiteral("ophiuchus"));
    EXPECT_EQ(model.signIndex(), 4);
    EXPECT_EQ(settings.mood().zodiacSignRaw(), QStringLiteral("ophiuchus"));
    model.chooseSign(11);
    EXPECT_EQ(settings.mood().zodiacSignRaw(), QStringLiteral("pisces"));
}

TEST_F(DatesSections, HolidaysAllOffAllOnAndOneByOne)
{
    QAbstractItemModelTester tester(model.holidays());
    ASSERT_EQ(model.holidays()->count(), 20);
    EXPECT_EQ(holidaysOn(), 20);
    const HolidayDefinition &first = HolidayDefinition::all().front();
    EXPECT_EQ(model.holidays()->row(0).title, first.emoji + QLatin1Char(' ') + first.title);

    const QString third = HolidayDefinition::all()[2].id;
    // The settings hold the holidays that are off, so a fresh list with all 20 on needs no entry.
    // This one is already off when all are switched off below, which is where a doubled id would
    // appear.
    model.setHoliday(third, false);
    EXPECT_EQ(settings.dates().disabledHolidayIds(), QStringList({ third }));
    model.setAllHolidays(false);
    EXPECT_EQ(holidaysOn(), 0);
    QStringList catalogue;
    for (const HolidayDefinition &h : HolidayDefinition::all())
        catalogue << h.id;
    EXPECT_EQ(settings.dates().disabledHolidayIds(), catalogue) << "each once, in catalogue order";
    model.setAllHolidays(true);
    EXPECT_EQ(holidaysOn(), 20);

    // The master switch hides the choices and keeps them.
    model.setHoliday(third, false);
    model.setHolidaysShown(false);
    EXPECT_FALSE(model.showsHolidays());
    EXPECT_EQ(settings.dates().disabledHolidayIds(), QStringList({ third }));
    model.setHolidaysShown(true);
    EXPECT_FALSE(model.holidays()->find(third)->on);
}

TEST_F(DatesSections, LeadTimesStayLongestFirst)
{
    QStringList titles;
    for (const SettingsRow &row : model.reminderOffsets()->rows())
        titles << row.title;
    EXPECT_EQ(titles, QStringList({ "За месяц", "За неделю", "За день", "За 2 часа", "В момент события" }));

    // Rows are keyed by their lead time in minutes, as text. One day (1440) and the moment itself
    // (0) are the two that start switched on, since turning them off empties the list.
    for (const char *minutes : { "1440", "0" })
        model.setReminderOffset(QString::fromLatin1(minutes), false);
    EXPECT_TRUE(settings.dates().milestoneReminderOffsets().isEmpty());
    for (const SettingsRow &row : model.reminderOffsets()->rows())
        EXPECT_FALSE(row.on) << row.title.toStdString();

    // Switched on shortest first, yet stored longest first: 43200 minutes are 30 days, 120 are two
    // hours.
    model.setReminderOffset(QStringLiteral("120"), true);
    model.setReminderOffset(QStringLiteral("43200"), true);
    EXPECT_EQ(settings.dates().milestoneReminderOffsets(), QList<int>({ 43200, 120 }));
}

class IntimateTypes : public ::testing::Test, public SettingsWorld {
protected:
    IntimateTypesSectionModel section { settings };
    [[nodiscard]] QStringList names() const
    {
        QStringList n;
        for (const IntimateTypeItem &t : settings.cycle().intimateTypes())
            n << t.name;
        return n;
    }
};

TEST_F(IntimateTypes, AddingTrimsAndIgnoresBlanks)
{
    section.setNewName(QStringLiteral("   "));
    section.add();
    EXPECT_EQ(settings.cycle().intimateTypes().size(), 6);
    EXPECT_EQ(section.newName(), QStringLiteral("   "));

    section.setNewName(QStringLiteral("  В душе\t"));
    section.add();
    // The same name may be added twice. Types are told apart by id, and the two land at indexes 6
    // and 7, after the six built-in ones.
    section.setNewName(QStringLiteral("В душе"));
    section.add();
    const QList<IntimateTypeItem> types = settings.cycle().intimateTypes();
    ASSERT_EQ(types.size(), 8);
    EXPECT_EQ(types[6].name, QStringLiteral("В душе"));
    EXPECT_FALSE(types[6].isBuiltIn);
    EXPECT_NE(types[6].id, types[7].id);
    EXPECT_TRUE(section.newName().isEmpty());
}

TEST_F(IntimateTypes, RenamingKeepsTheIdAndTheBuiltInMark)
{
    section.edit(QStringLiteral("solo"));
    IntimateTypeEditorModel *editor = section.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->name(), QStringLiteral("Соло"));
    // The editor keeps the outer spaces of a name, unlike adding, which trims them.
    editor->setName(QStringLiteral(" Наедине "));
    editor->save();
    const IntimateTypeItem solo = settings.cycle().intimateTypes().first();
    EXPECT_EQ(solo.id, QStringLiteral("solo"));
    EXPECT_TRUE(solo.isBuiltIn);
    EXPECT_EQ(solo.name, QStringLiteral(" Наедине "));
    EXPECT_EQ(section.editor(), nullptr);

    // A blank name cannot be saved; cancelling keeps the stored name.
    section.edit(QStringLiteral("phone"));
    editor = section.editor();
    editor->setName(QStringLiteral(" \t"));
    EXPECT_FALSE(editor->canSave());
    // The refused save has to leave the editor alive, because the same pointer is used again for
    // the next name.
    editor->save();
    EXPECT_EQ(names()[2], QStringLiteral("По телефону"));
    editor->setName(QStringLiteral("Звонок"));
    editor->cancel();
    EXPECT_EQ(names()[2], QStringLiteral("По телефону"));

    // A type deleted while its editor is open stays deleted.
    section.edit(QStringLiteral("toys"));
    editor = section.editor();
    section.remove(QStringLiteral("toys"));
    // The editor is used after its type was removed, so the removal must not destroy it. Its save
    // must not bring the type back under the new name.
    editor->setName(QStringLiteral("Игры"));
    editor->save();
    EXPECT_FALSE(names().contains(QStringLiteral("Игры")));
}

TEST_F(IntimateTypes, DeletingEveryTypeAndResetting)
{
    section.setNewName(QStringLiteral("Своё"));
    section.add();
    section.edit(QStringLiteral("partner"));
    section.editor()->setName(QStringLiteral("Вдвоём"));
    section.editor()->save();
    // A copy, because the removals change the stored list while the loop runs. It holds seven
    // types, the added one included.
    const QList<IntimateTypeItem> all = settings.cycle().intimateTypes();
    for (const IntimateTypeItem &t : all)
        section.remove(t.id);
    EXPECT_EQ(section.types()->count(), 0);

    // Starts from an empty list and has to give back exactly the built-in types: the added name is
    // gone and the renamed type has its first name again.
    section.reset();
    EXPECT_EQ(settings.cycle().intimateTypes(), IntimateTypeItem::builtIns());
    EXPECT_EQ(names(), QStringList({ "Соло", "Супружеский долг", "По телефону", "Игрушки", "С защитой", "Без защиты" }));
}

} // namespace
} // namespace tarvelo::test
