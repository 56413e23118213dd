// Settings files with one damaged list value: every readable element is read, the damaged
// value stays in the file through every later write and is copied aside, and nothing else in
// the file changes.

#include "SettingsTestSupport.h"

#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"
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

class DamagedSettingsTest : public SettingsFixture, public ::testing::WithParamInterface<DamageCase> {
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

    /// Every setting filled, each list with three elements.
    QJsonObject filledValues()
    {
        QFile fixture(QStringLiteral(TARVELO_FIXTURES_DIR "/settings/every-setting.json"));
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
        writeFile(QJsonDocument::fromJson(fixture.readAll()).object().value(QStringLiteral("values")).toObject());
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

    [[nodiscard]] SettingBase *setting(const QString &key) const
    {
        for (SettingsArea *area : store->areas())
            for (SettingBase *candidate : area->settings())
                if (candidate->key() == key)
                    return candidate;
        return nullptr;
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

    // Copied aside, as it stands in the file.
    const QString aside = defaults->unreadableCopyPath();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(aside.startsWith(path() + QStringLiteral(".unreadable-"))) << aside.toStdString();
    QFile copy(aside);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QJsonObject copied = QJsonDocument::fromJson(copy.readAll()).object();
    EXPECT_EQ(copied.value("values").toObject(), QJsonObject({ { key, damagedValues.value(key) } }));
    // The same damage found at the next start is not copied again.
    launchAgain();
    EXPECT_EQ(laterDefaults->unreadableCopyPath(), aside);
    laterStore.reset();
    laterDefaults.reset();

    // Start and a change of another setting leave everything else as it was.
    s.look().setHapticsEnabled(!s.look().hapticsEnabled());
    ASSERT_TRUE(defaults->flush());
    QJsonObject expected = damagedValues;
    expected.insert("haptics", fileValues().value("haptics"));
    EXPECT_EQ(fileValues(), expected);

    // The list's own change keeps the damaged part beside what the user now has.
    list.add(s);
    ASSERT_TRUE(defaults->flush());
    const QJsonObject changed = fileValues();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it.key() != key)
            EXPECT_EQ(changed.value(it.key()), it.value()) << it.key().toStdString();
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

} // namespace tarvelo::test::damaged
