// Settings files holding far more entries of a list than anyone adds by hand (damaged, or made
// by hand): a start reads the first ones up to the list's bound (a list of records no further
// into the file), nothing is copied aside as unreadable, and a later write keeps every stored
// entry in the file.

#include "SettingsTestSupport.h"

#include "model/settings/CycleSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/SettingForms.h"
#include "model/settings/WorkSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace tarvelo::test {
namespace {

/// The entries a file holds: more than any bound.
constexpr int storedEntries = 20'001;

QString entryName(int i)
{
    return QStringLiteral("Запись %1").arg(i);
}

/// One list the user makes one entry at a time.
struct LongListCase {
    const char *name;
    const char *key;
    qsizetype bound;
    /// Stores `count` entries named by entryName(), as the app writes them.
    std::function<void(AppSettingsStore &, int count)> fill;
    /// The names the store reads, in order.
    std::function<QStringList(const AppSettingsStore &)> names;
    /// A user's change to the list.
    std::function<void(AppSettingsStore &)> change;
    /// The entries the file holds under the key.
    std::function<qsizetype(const Defaults &)> stored;
    /// A start reads the stored list only as far as its bound (the rest of it stays unread
    /// in the file); else the list is read whole and its bound applied.
    bool readAsFarAsItsBound = false;
};

void PrintTo(const LongListCase &c, std::ostream *os)
{
    *os << c.name;
}

qsizetype storedRecords(const Defaults &d, const char *key)
{
    return QJsonDocument::fromJson(d.data(QString::fromLatin1(key)).value_or(QByteArray())).array().size();
}

qsizetype storedTexts(const Defaults &d, const char *key)
{
    return d.array(QString::fromLatin1(key)).value_or(QVariantList()).size();
}

/// A list of own texts of the cycle, changed by dropping its first text.
LongListCase textList(const char *name, const char *key, const QStringList &(CycleSettings::*get)() const,
                      void (CycleSettings::*set)(const QStringList &))
{
    return { name, key, settingform::handMadeListBound,
             [set](AppSettingsStore &s, int count) {
                 QStringList names;
                 for (int i = 0; i < count; ++i)
                     names << entryName(i);
                 (s.cycle().*set)(names);
             },
             [get](const AppSettingsStore &s) { return (s.cycle().*get)(); },
             [get, set](AppSettingsStore &s) { (s.cycle().*set)((s.cycle().*get)().mid(1)); },
             [key](const Defaults &d) { return storedTexts(d, key); } };
}

const LongListCase longListCases[] = {
    { "jobs", "workJobs", settingform::handMadeListBound,
      [](AppSettingsStore &s, int count) {
          const WorkJob first = s.work().workJobs().first();
          QList<WorkJob> jobs;
          for (int i = 0; i < count; ++i) {
              WorkJob job = first;
              job.id = QStringLiteral("J%1").arg(i);
              job.name = entryName(i);
              jobs << job;
          }
          s.work().setWorkJobs(jobs);
      },
      [](const AppSettingsStore &s) {
          QStringList names;
          for (const WorkJob &job : s.work().workJobs())
              names << job.name;
          return names;
      },
      [](AppSettingsStore &s) {
          WorkJob job = s.work().workJobs().first();
          job.name = QStringLiteral("Склад");
          s.work().upsertWorkJob(job);
      },
      [](const Defaults &d) { return storedRecords(d, "workJobs"); }, true },
    { "vacations", "workVacations", settingform::vacationListBound,
      [](AppSettingsStore &s, int count) {
          const QString job = s.work().workJobs().first().id;
          QList<WorkVacation> vacations;
          for (int i = 0; i < count; ++i)
              vacations << WorkVacation { entryName(i), job, 1742000000.0 + i * 86400.0, 1742000000.0 + i * 86400.0, "🌴" };
          s.work().setWorkVacations(vacations);
      },
      [](const AppSettingsStore &s) {
          QStringList ids;
          for (const WorkVacation &v : s.work().workVacations())
              ids << v.id;
          return ids;
      },
      [](AppSettingsStore &s) { s.work().removeWorkVacation(entryName(1)); },
      [](const Defaults &d) { return storedRecords(d, "workVacations"); }, true },
    { "intimate_types", "intimateTypes", settingform::handMadeListBound,
      [](AppSettingsStore &s, int count) {
          QList<IntimateTypeItem> types;
          for (int i = 0; i < count; ++i)
              types << IntimateTypeItem { entryName(i), entryName(i), false };
          s.cycle().setIntimateTypes(types);
      },
      [](const AppSettingsStore &s) {
          QStringList ids;
          for (const IntimateTypeItem &t : s.cycle().intimateTypes())
              ids << t.id;
          return ids;
      },
      [](AppSettingsStore &s) { s.cycle().upsertIntimateType({ entryName(0), QStringLiteral("Свой"), false }); },
      [](const Defaults &d) { return storedRecords(d, "intimateTypes"); }, true },
    textList("symptoms", "cycleCustomSymptoms", &CycleSettings::cycleCustomSymptoms,
             &CycleSettings::setCycleCustomSymptoms),
    textList("discharge", "cycleCustomDischarge", &CycleSettings::cycleCustomDischarge,
             &CycleSettings::setCycleCustomDischarge),
    { "own_categories", "customCategoriesByKind", settingform::handMadeListBound,
      [](AppSettingsStore &s, int count) {
          QStringList names;
          for (int i = 0; i < count; ++i)
              names << entryName(i);
          s.finance().setCustomCategoriesByKind({ { QStringLiteral("expense"), names },
                                                  { QStringLiteral("income"), { QStringLiteral("Подработка") } } });
      },
      [](const AppSettingsStore &s) { return s.finance().customCategoriesByKind().value(QStringLiteral("expense")); },
      [](AppSettingsStore &s) {
          TextListMap map = s.finance().customCategoriesByKind();
          map[QStringLiteral("expense")].removeFirst();
          map[QStringLiteral("income")] << QStringLiteral("Фриланс");
          s.finance().setCustomCategoriesByKind(map);
      },
      [](const Defaults &d) {
          return QJsonDocument::fromJson(d.data(QStringLiteral("customCategoriesByKind")).value_or(QByteArray()))
              .object()
              .value(QStringLiteral("expense"))
              .toArray()
              .size();
      } },
};

class LongSettingsListTest : public SettingsFixture, public ::testing::WithParamInterface<LongListCase> {};

TEST_P(LongSettingsListTest, ReadsItsBoundAndKeepsTheRestInTheFile)
{
    const LongListCase &c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    c.fill(start(), storedEntries);
    ASSERT_EQ(c.names(*store).size(), storedEntries);

    const QStringList read = c.names(restart());
    EXPECT_EQ(defaults->keptInFile(key), c.readAsFarAsItsBound);
    ASSERT_EQ(read.size(), c.bound);
    EXPECT_EQ(read.first(), entryName(0));
    EXPECT_EQ(read.last(), entryName(int(c.bound) - 1));
    // Entries past the bound are not damage: nothing is copied aside.
    EXPECT_FALSE(defaults->hasUnreadable(key));
    EXPECT_EQ(c.stored(*defaults), storedEntries);

    // A change writes what was read, and the entries past the bound stay after it; the next
    // start reads the bound again, now reaching one entry further when one went.
    c.change(*store);
    const QStringList changed = c.names(*store);
    const QStringList again = c.names(restart());
    EXPECT_EQ(c.stored(*defaults), storedEntries - qsizetype(read.size() - changed.size()));
    ASSERT_EQ(again.size(), c.bound);
    EXPECT_EQ(again.mid(0, changed.size()), changed.mid(0, c.bound));
    if (changed.size() < read.size()) {
        EXPECT_EQ(again.last(), entryName(int(c.bound)));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LongSettingsListTest, ::testing::ValuesIn(longListCases),
                         [](const ::testing::TestParamInfo<LongListCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
