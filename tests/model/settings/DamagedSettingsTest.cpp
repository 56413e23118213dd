// Settings files with one damaged list, map or enumeration list: every readable element or
// member is read, the damaged value stays in the file through every later write and is copied
// aside, and nothing else in the file changes.

#include "SettingsTestSupport.h"

#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/SettingsJson.h"
#include "model/settings/WorkSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

namespace tarvelo::test::damaged {

/// One list setting: what its elements read as, and a user's addition to it.
struct ListKey {
    const char *key;
    /// Stored as a JSON array in a data value (records), else as an array of tagged elements.
    bool records;
    std::function<QStringList(const AppSettingsStore &)> names;
    std::function<void(AppSettingsStore &)> add;
    /// Unique in the second element's JSON (records): where a byte, number or base64
    /// character is damaged.
    const char *marker;
};

const ListKey jobs {
    "workJobs", true,
    [](const AppSettingsStore &s) {
        QStringList names;
        for (const WorkJob &job : s.work().workJobs())
            names << job.name;
        return names;
    },
    [](AppSettingsStore &s) {
        WorkJob job = s.work().workJobs().first();
        job.id = QStringLiteral("J-new");
        job.name = QStringLiteral("Новая");
        s.work().upsertWorkJob(job);
    },
    R"("name":"Цех")",
};

const ListKey vacations {
    "workVacations", true,
    [](const AppSettingsStore &s) {
        QStringList ids;
        for (const WorkVacation &v : s.work().workVacations())
            ids << v.id;
        return ids;
    },
    [](AppSettingsStore &s) {
        s.work().upsertWorkVacation({ "Новый", s.work().workJobs().first().id, 1745000000, 1745100000, "🌴" });
    },
    R"("id":"Вторая")",
};

const ListKey intimateTypes {
    "intimateTypes", true,
    [](const AppSettingsStore &s) {
        QStringList ids;
        for (const IntimateTypeItem &t : s.cycle().intimateTypes())
            ids << t.id;
        return ids;
    },
    [](AppSettingsStore &s) { s.cycle().upsertIntimateType({ "Новый", "Новый", false }); },
    R"("id":"Второй")",
};

const ListKey symptoms {
    "cycleCustomSymptoms", false, [](const AppSettingsStore &s) { return s.cycle().cycleCustomSymptoms(); },
    [](AppSettingsStore &s) { s.cycle().setCycleCustomSymptoms(s.cycle().cycleCustomSymptoms() + QStringList { "Новый" }); }, nullptr,
};

const ListKey discharge {
    "cycleCustomDischarge", false, [](const AppSettingsStore &s) { return s.cycle().cycleCustomDischarge(); },
    [](AppSettingsStore &s) { s.cycle().setCycleCustomDischarge(s.cycle().cycleCustomDischarge() + QStringList { "Новый" }); }, nullptr,
};

const ListKey holidays {
    "disabledHolidayIds", false, [](const AppSettingsStore &s) { return s.dates().disabledHolidayIds(); },
    [](AppSettingsStore &s) { s.dates().setHolidayDisabled(QStringLiteral("Новый"), true); }, nullptr,
};

const ListKey offsets {
    "milestoneReminderOffsets", false,
    [](const AppSettingsStore &s) {
        QStringList texts;
        for (int n : s.dates().milestoneReminderOffsets())
            texts << QString::number(n);
        return texts;
    },
    [](AppSettingsStore &s) { s.dates().setMilestoneReminderOffset(43200, true); }, nullptr,
};

QByteArray decoded(const QJsonValue &stored)
{
    return QByteArray::fromBase64(stored.toObject().value(QStringLiteral("data")).toString().toLatin1());
}

QJsonObject encoded(const QByteArray &data)
{
    return { { QStringLiteral("data"), QString::fromLatin1(data.toBase64()) } };
}

/// Replaces the marker of the second element inside a record list's JSON.
std::function<void(QJsonObject &, const ListKey &)> inRecord(QByteArray damaged)
{
    return [damaged](QJsonObject &values, const ListKey &list) {
        QByteArray json = decoded(values.value(list.key));
        ASSERT_EQ(json.count(list.marker), 1);
        json.replace(list.marker, damaged);
        values.insert(list.key, encoded(json));
    };
}

/// One base64 character of the second element's name turned into one no decoder knows.
void damageBase64(QJsonObject &values, const ListKey &list)
{
    const QByteArray json = decoded(values.value(list.key));
    const QByteArray marker(list.marker);
    // The first byte of a base64 group inside the name's Cyrillic letters: its top six bits
    // are lost, which leaves a control byte in the text.
    const qsizetype name = json.indexOf(marker) + marker.indexOf(":\"") + 2;
    const qsizetype group = (name + 2) / 3;
    QString text = values.value(list.key).toObject().value(QStringLiteral("data")).toString();
    text[group * 4] = u'*';
    values.insert(list.key, QJsonObject { { QStringLiteral("data"), text } });
}

/// The second element of a record list replaced by a JSON value of another kind.
void recordOfAnotherType(QJsonObject &values, const ListKey &list)
{
    QJsonArray array = QJsonDocument::fromJson(decoded(values.value(list.key))).array();
    array[1] = QStringLiteral("Цех");
    values.insert(list.key, encoded(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

/// The second element of a tagged array replaced.
std::function<void(QJsonObject &, const ListKey &)> taggedElement(QJsonObject element)
{
    return [element](QJsonObject &values, const ListKey &list) {
        QJsonObject stored = values.value(list.key).toObject();
        QJsonArray array = stored.value(QStringLiteral("array")).toArray();
        array[1] = element;
        stored.insert(QStringLiteral("array"), array);
        values.insert(list.key, stored);
    };
}

/// The whole value under a type tag this build does not know.
void unknownTagOfTheWhole(QJsonObject &values, const ListKey &list)
{
    values.insert(list.key, QJsonObject { { QStringLiteral("blob"), values.value(list.key) } });
}

struct DamageCase {
    const char *name;
    const ListKey *list;
    std::function<void(QJsonObject &, const ListKey &)> damage;
    /// Only the second element is lost; else the value reads as the setting's default.
    bool secondOnly = true;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

const QJsonObject textTag { { "string", "x" } };

const DamageCase damageCases[] = {
    { "jobs_bad_byte", &jobs, inRecord(QByteArray(R"("name":"Ц)") + "\xff" + QByteArray(R"(х")")) },
    { "jobs_refused_number", &jobs, inRecord(R"("name":"Цех","rate":1e-999)") },
    { "jobs_damaged_base64", &jobs, damageBase64 },
    { "jobs_element_of_another_type", &jobs, recordOfAnotherType },
    { "jobs_unknown_tag", &jobs, unknownTagOfTheWhole, false },
    { "vacations_bad_byte", &vacations, inRecord(QByteArray(R"("id":"Вт)") + "\xc0" + QByteArray(R"(рая")")) },
    { "vacations_refused_number", &vacations, inRecord(R"("id":"Вторая","startMillis":-1e999)") },
    { "vacations_damaged_base64", &vacations, damageBase64 },
    { "vacations_element_of_another_type", &vacations, recordOfAnotherType },
    { "vacations_unknown_tag", &vacations, unknownTagOfTheWhole, false },
    { "intimate_types_bad_byte", &intimateTypes, inRecord(QByteArray(R"("id":"Вто)") + "\xfe" + QByteArray(R"(рой")")) },
    { "intimate_types_refused_number", &intimateTypes, inRecord(R"("id":"Второй","isBuiltIn":1e-999)") },
    { "intimate_types_damaged_base64", &intimateTypes, damageBase64 },
    { "intimate_types_element_of_another_type", &intimateTypes, recordOfAnotherType },
    { "intimate_types_unknown_tag", &intimateTypes, unknownTagOfTheWhole, false },
    { "symptoms_element_of_another_type", &symptoms, taggedElement({ { "int", "5" } }) },
    { "symptoms_unknown_tag", &symptoms, taggedElement({ { "colour", "red" } }) },
    { "symptoms_unknown_tag_of_the_whole", &symptoms, unknownTagOfTheWhole, false },
    { "discharge_element_of_another_type", &discharge, taggedElement({ { "bool", true } }) },
    { "discharge_unknown_tag", &discharge, taggedElement({ { "string", "a" }, { "int", "1" } }) },
    { "holidays_element_of_another_type", &holidays, taggedElement({ { "array", QJsonArray { textTag } } }) },
    { "holidays_unknown_tag", &holidays, taggedElement({ { "text", "valentine" } }) },
    { "holidays_refused_date", &holidays, taggedElement({ { "date", "2025-02-30" } }) },
    { "offsets_refused_number", &offsets, taggedElement({ { "int", "1e3" } }) },
    { "offsets_beyond_int", &offsets, taggedElement({ { "int", "99999999999" } }) },
    { "offsets_element_of_another_type", &offsets, taggedElement({ { "double", 120.0 } }) },
    { "offsets_unknown_tag", &offsets, taggedElement({ { "minutes", 120 } }) },
    { "offsets_unknown_tag_of_the_whole", &offsets, unknownTagOfTheWhole, false },
};

/// A settings file of the fixture's values, each written as the app writes it, to damage.
class DamagedFileFixture : public SettingsFixture {
protected:
    [[nodiscard]] QJsonObject fileValues() const
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
    }

    void writeFile(const QJsonObject &values)
    {
        store.reset();
        defaults.reset();
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject { { "format", 1 }, { "values", values } }).toJson(QJsonDocument::Compact));
        file.close();
        defaults = std::make_unique<Defaults>(path());
    }

    /// Every setting as the fixture holds it, written back by a start.
    QJsonObject fixtureValues()
    {
        QFile fixture(QStringLiteral(TARVELO_FIXTURES_DIR "/settings/every-setting.json"));
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
        writeFile(QJsonDocument::fromJson(fixture.readAll()).object().value(QStringLiteral("values")).toObject());
        start();
        store.reset();
        EXPECT_TRUE(defaults->flush());
        return fileValues();
    }

    [[nodiscard]] SettingBase *setting(const QString &key) const
    {
        for (SettingsArea *area : store->areas())
            for (SettingBase *candidate : area->settings())
                if (candidate->key() == key)
                    return candidate;
        return nullptr;
    }

    /// After a start over a file of `values` whose value under `key` is damaged: that value is
    /// copied aside as it stands, and not again by the next start; the start and a change of
    /// another setting leave the file as it was but for that setting. The file's values now.
    QJsonObject expectCopiedAsideAndKept(AppSettingsStore &s, const QString &key, const QJsonObject &values)
    {
        const QString aside = defaults->unreadableCopyPath();
        EXPECT_TRUE(aside.startsWith(path() + QStringLiteral(".unreadable-"))) << aside.toStdString();
        QFile copy(aside);
        EXPECT_TRUE(copy.open(QIODevice::ReadOnly));
        const QJsonObject copied = QJsonDocument::fromJson(copy.readAll()).object();
        EXPECT_EQ(copied.value("values").toObject(), QJsonObject({ { key, values.value(key) } }));
        launchAgain();
        EXPECT_EQ(laterDefaults->unreadableCopyPath(), aside);
        laterStore.reset();
        laterDefaults.reset();

        s.look().setHapticsEnabled(!s.look().hapticsEnabled());
        EXPECT_TRUE(defaults->flush());
        QJsonObject expected = values;
        expected.insert("haptics", fileValues().value("haptics"));
        EXPECT_EQ(fileValues(), expected);
        return expected;
    }

    /// Every value of the file but the one under `key` is as `before` holds it.
    static void expectOthersAsBefore(const QJsonObject &now, const QJsonObject &before, const QString &key)
    {
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() != key) {
                EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }
};

class DamagedSettingsTest : public DamagedFileFixture, public ::testing::WithParamInterface<DamageCase> {
protected:
    /// Every setting filled, each list with three elements.
    QJsonObject filledValues()
    {
        writeFile(fixtureValues());
        AppSettingsStore &s = start();
        WorkSettings &work = s.work();
        for (const auto &[id, name, rate] : { std::tuple("J2", "Цех", "777"), std::tuple("J3", "Офис", "888") }) {
            WorkJob job = work.workJobs().first();
            job.id = QString::fromUtf8(id);
            job.name = QString::fromUtf8(name);
            job.rate = *Decimal::parse(QString::fromUtf8(rate));
            work.upsertWorkJob(job);
        }
        const QString jobId = work.workJobs().first().id;
        work.upsertWorkVacation({ "Вторая", jobId, 1742000000, 1742100000, "⛱" });
        work.upsertWorkVacation({ "Третья", jobId, 1743000000, 1743100000, "🏕" });
        s.cycle().setIntimateTypes({ { "x", "Свой", false }, { "Второй", "Второй", false }, { "solo", "Соло", true } });
        s.cycle().setCycleCustomSymptoms({ "Икота", "Зевота", "Чих" });
        s.cycle().setCycleCustomDischarge({ "Иные", "Другие", "Третьи" });
        s.dates().setDisabledHolidayIds({ "unity", "halloween", "valentine" });
        s.dates().setMilestoneReminderOffsets({ 10080, 120, 0 });
        store.reset();
        EXPECT_TRUE(defaults->flush());
        return fileValues();
    }

    /// The parts of a stored list no reader takes: element bytes that do not parse and
    /// elements of another kind (records), or the tagged elements as stored.
    [[nodiscard]] static QList<QByteArray> unreadParts(const QByteArray &data)
    {
        QList<QByteArray> parts;
        const auto elements = settingsjson::splitArray(data);
        for (const settingsjson::StoredElement &element : elements.value_or(QList<settingsjson::StoredElement>())) {
            if (!element.value)
                parts << element.bytes;
            else if (!element.value->isObject())
                parts << QJsonDocument(QJsonArray { *element.value }).toJson(QJsonDocument::Compact);
        }
        return parts;
    }
};

TEST_P(DamagedSettingsTest, ReadableElementsAreReadAndTheDamagedValueOutlivesEveryWrite)
{
    const DamageCase &c = GetParam();
    const ListKey &list = *c.list;
    const QString key = QString::fromLatin1(list.key);
    const QJsonObject filled = filledValues();
    const QStringList all = list.names(start());
    ASSERT_EQ(all.size(), 3);
    store.reset();

    QJsonObject damagedValues = filled;
    c.damage(damagedValues, list);
    ASSERT_NE(damagedValues.value(key), filled.value(key));
    writeFile(damagedValues);
    const std::optional<QByteArray> damagedData = defaults->data(key);

    // Read: all but the damaged element; a value unreadable as a whole gives the default.
    AppSettingsStore &s = start();
    if (c.secondOnly) {
        EXPECT_EQ(list.names(s), QStringList({ all[0], all[2] }));
    } else if (key == QLatin1String("workJobs")) {
        EXPECT_EQ(list.names(s), QStringList({ QStringLiteral("Основная") }));
    } else {
        EXPECT_TRUE(setting(key)->isDefault());
    }
    EXPECT_TRUE(defaults->hasUnreadable(key));
    // The jobs that could be read keep their active job.
    EXPECT_EQ(s.work().activeWorkJobId(), filled.value("activeWorkJobId").toObject().value("string").toString());

    // Copied aside once; the start and a change of another setting leave the rest alone.
    const QJsonObject expected = expectCopiedAsideAndKept(s, key, damagedValues);

    // The list's own change keeps the damaged part beside what the user now has.
    list.add(s);
    ASSERT_TRUE(defaults->flush());
    const QJsonObject changed = fileValues();
    expectOthersAsBefore(changed, expected, key);
    QStringList now = list.names(s);
    if (c.secondOnly) {
        if (list.records) {
            EXPECT_EQ(unreadParts(defaults->data(key).value_or(QByteArray())),
                      unreadParts(damagedData.value_or(QByteArray())));
        } else {
            const QJsonArray stored = changed.value(key).toObject().value("array").toArray();
            EXPECT_TRUE(stored.contains(damagedValues.value(key).toObject().value("array").toArray().at(1)));
        }
    }
    AppSettingsStore &again = restart();
    EXPECT_EQ(list.names(again), now);
    std::sort(now.begin(), now.end());
    if (c.secondOnly) {
        QStringList readable { all[0], all[2] };
        readable << (list.key == offsets.key ? QStringLiteral("43200") : QStringLiteral("Новый"));
        if (list.key == jobs.key)
            readable.last() = QStringLiteral("Новая");
        std::sort(readable.begin(), readable.end());
        EXPECT_EQ(now, readable);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsTest, ::testing::ValuesIn(damageCases),
                         [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

/// One collection setting read as a whole until now, stored with one part this build cannot
/// read: what it reads as (as QML sees it, compact JSON), and a user's change of it with the
/// data that change stores.
struct CompoundCase {
    const char *name;
    const char *key;
    const char *property;
    QByteArray stored;
    QByteArray read;
    std::function<void(AppSettingsStore &)> change;
    QByteArray written;
    /// The change gives the member that could not be read a value of its own.
    bool replacesTheUnreadable = false;
};

void PrintTo(const CompoundCase &c, std::ostream *os)
{
    *os << c.name;
}

using C = AppContextID;

const CompoundCase compoundCases[] = {
    { "tab_orders_unknown_tab", "contextTabOrders", "contextTabOrders",
      R"({"finance":["plan","home","settings"],"work":["calendar","garden","home","settings"]})",
      R"({"finance":["plan","home","settings","calendar","overview","savings"],"work":["calendar","home","settings","plan","overview"]})",
      [](AppSettingsStore &s) { s.look().moveTabs({ 0 }, 2, C::work); },
      R"({"finance":["plan","home","settings","calendar","overview","savings"],"work":["home","calendar","settings","plan","overview","garden"]})" },
    { "tab_orders_unknown_context", "contextTabOrders", "contextTabOrders",
      R"({"finance":["plan","home","settings"],"garden":["home"]})",
      R"({"finance":["plan","home","settings","calendar","overview","savings"]})",
      [](AppSettingsStore &s) { s.look().moveTabs({ 0 }, 2, C::finance); },
      R"({"finance":["home","plan","settings","calendar","overview","savings"],"garden":["home"]})" },
    { "tab_orders_bad_byte", "contextTabOrders", "contextTabOrders",
      QByteArray(R"({"finance":["plan","home","settings"],"work":["calendar","ho)") + "\xff" + R"(me"]})",
      R"({"finance":["plan","home","settings","calendar","overview","savings"]})",
      [](AppSettingsStore &s) { s.look().moveTabs({ 0 }, 2, C::finance); },
      QByteArray(R"({"finance":["home","plan","settings","calendar","overview","savings"],"work":["calendar","ho)")
          + "\xff" + R"(me"]})" },
    { "hidden_tabs_unknown_tab", "disabledTabsByContext", "disabledTabsByContext",
      R"({"finance":["plan"],"work":["overview","garden"]})", R"({"finance":["plan"],"work":["overview"]})",
      [](AppSettingsStore &s) { s.look().setTab(AppTab::calendar, false, C::work); },
      R"({"finance":["plan"],"work":["calendar","overview","garden"]})" },
    { "last_tabs_unknown_tab", "lastSelectedTabByContext", "lastSelectedTabByContext",
      R"({"finance":"plan","notes":"garden"})", R"({"finance":"plan"})",
      [](AppSettingsStore &s) { s.look().setLastSelectedTab(AppTab::home, C::work); },
      R"({"finance":"plan","notes":"garden","work":"home"})" },
    { "context_order_unknown_context", "contextOrder", "contextOrder", R"(["work","garden","notes"])",
      R"(["work","notes","finance","cycle","mood","lunar","intimate","milestones"])",
      [](AppSettingsStore &s) { s.look().moveContexts({ 1 }, 0); },
      R"(["notes","work","finance","cycle","mood","lunar","intimate","milestones","garden"])" },
    { "disabled_contexts_unknown_context", "disabledContexts", "disabledContexts", R"(["mood","garden"])",
      R"(["mood"])", nullptr, {} },
    { "plan_sections_unknown_section", "planSectionOrder", "planSectionOrder", R"(["shopping","taxes","budgets"])",
      R"(["shopping","budgets","incomes","expenses","reserves","installments"])",
      [](AppSettingsStore &s) { s.finance().movePlanSections({ 1 }, 0); },
      R"(["budgets","shopping","incomes","expenses","reserves","installments","taxes"])" },
    { "categories_name_of_another_type", "customCategoriesByKind", "customCategoriesByKind",
      R"({"expense":["Кофе"],"income":["Подработка",7]})", R"({"expense":["Кофе"],"income":["Подработка"]})",
      [](AppSettingsStore &s) {
          s.finance().setCustomCategoriesByKind({ { "expense", { "Кофе", "Такси" } }, { "income", { "Подработка" } } });
      },
      R"({"expense":["Кофе","Такси"],"income":["Подработка",7]})" },
    { "categories_kind_of_another_type", "customCategoriesByKind", "customCategoriesByKind",
      R"({"expense":["Кофе"],"income":"Подработка"})", R"({"expense":["Кофе"]})",
      [](AppSettingsStore &s) { s.finance().setCustomCategoriesByKind({ { "expense", { "Кофе", "Такси" } } }); },
      R"({"expense":["Кофе","Такси"],"income":"Подработка"})" },
    { "categories_bad_byte", "customCategoriesByKind", "customCategoriesByKind",
      QByteArray(R"({"expense":["Ко)") + "\xc0" + R"(фе"],"income":["Подработка"]})", R"({"income":["Подработка"]})",
      [](AppSettingsStore &s) { s.finance().setCustomCategoriesByKind({ { "income", { "Подработка", "Фриланс" } } }); },
      QByteArray(R"({"income":["Подработка","Фриланс"],"expense":["Ко)") + "\xc0" + R"(фе"]})" },
    { "vertical_scroll_flag_of_another_type", "calendarVerticalScrollByContext", "calendarVerticalScrollByContext",
      R"({"mood":true,"work":"yes"})", R"({"mood":true})",
      [](AppSettingsStore &s) { s.look().setCalendarVerticalScroll(true, C::notes); },
      R"({"mood":true,"notes":true,"work":"yes"})" },
    { "colours_colour_of_another_type", "contextColorHex", "contextColorHex", R"({"mood":7,"work":"FF0000"})",
      R"({"work":"FF0000"})", [](AppSettingsStore &s) { s.look().setContextColorHex("00FF00", C::notes); },
      R"({"mood":7,"notes":"00FF00","work":"FF0000"})" },
    // A colour the user now gives the context takes the place of the one that could not be read.
    { "colours_set_where_one_could_not_be_read", "contextColorHex", "contextColorHex",
      R"({"mood":7,"work":"FF0000"})", R"({"work":"FF0000"})",
      [](AppSettingsStore &s) { s.look().setContextColorHex("00FF00", C::mood); },
      R"({"mood":"00FF00","work":"FF0000"})", true },
    { "reminder_switches_switch_of_another_type", "contextNotifyEnabled", "contextNotifyEnabled",
      R"({"mood":false,"work":1})", R"({"mood":false})",
      [](AppSettingsStore &s) { s.notifications().setContextNotifyEnabled(false, C::notes); },
      R"({"mood":false,"notes":false,"work":1})" },
};

class CompoundDamageTest : public DamagedFileFixture, public ::testing::WithParamInterface<CompoundCase> {
protected:
    /// The setting's value as QML reads it, as compact JSON.
    [[nodiscard]] static QByteArray shown(const AppSettingsStore &s, const char *property)
    {
        for (SettingsArea *area : s.areas()) {
            const QVariant value = area->property(property);
            if (!value.isValid())
                continue;
            const QJsonValue json = QJsonValue::fromVariant(value);
            return json.isObject() ? QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
        }
        ADD_FAILURE() << "no property " << property;
        return {};
    }
};

TEST_P(CompoundDamageTest, ReadableMembersAreReadAndTheUnreadableOnesOutliveEveryWrite)
{
    const CompoundCase &c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    QJsonObject values = fixtureValues();
    values.insert(key, encoded(c.stored));
    writeFile(values);
    const SettingsWarnings warnings;

    // Read: every member but the one this build cannot read.
    AppSettingsStore &s = start();
    EXPECT_EQ(shown(s, c.property), c.read);
    EXPECT_TRUE(defaults->hasUnreadable(key));
    const QString logged = QStringLiteral("The setting %1 in").arg(key);
    EXPECT_EQ(warnings.naming(logged).size(), 1);

    const QJsonObject expected = expectCopiedAsideAndKept(s, key, values);

    // The setting's own change keeps the unreadable part beside what the user now has.
    const QByteArray before = shown(s, c.property);
    if (c.change) {
        c.change(s);
        ASSERT_TRUE(defaults->flush());
        EXPECT_EQ(storedData(key), c.written);
        expectOthersAsBefore(fileValues(), expected, key);
        EXPECT_NE(shown(s, c.property), before);
    }
    // Logged once by each opening of the file, never by a write.
    EXPECT_EQ(warnings.naming(logged).size(), 2);

    // What the user has is what the next start reads; the unreadable part is still kept.
    const QByteArray now = shown(s, c.property);
    const QByteArray stored = storedData(key);
    const AppSettingsStore &again = restart();
    EXPECT_EQ(shown(again, c.property), now);
    EXPECT_EQ(defaults->hasUnreadable(key), !c.replacesTheUnreadable);
    EXPECT_EQ(storedData(key), stored);
}

INSTANTIATE_TEST_SUITE_P(Files, CompoundDamageTest, ::testing::ValuesIn(compoundCases),
                         [](const ::testing::TestParamInfo<CompoundCase> &info) { return std::string(info.param.name); });

} // namespace tarvelo::test::damaged
