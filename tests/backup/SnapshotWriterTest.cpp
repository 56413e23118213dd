/*
 * Checks the JSON that a store's records turn into, and the backup file that holds it. The first
 * tests fill an in-memory store, encode it under a fixed clock and compare the bytes, or parse or
 * decode them to look at single values. The later ones share a fixture whose write() puts the same
 * bytes into a temporary folder and records the backup date through a callback. They compare file,
 * folder listing and date after a first write, a second one and two that fail.
 */
#include "backup/BackupFile.h"
#include "backup/BackupFileError.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotWriter.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"
#include "model/settings/AccountSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <csignal>
#include <sys/resource.h>

namespace tarvelo::test {
namespace {


/// Every object's keys in written order, checked for ascending order on the way.
void expectSortedKeys(const rapidjson::Value &node)
{
    if (node.IsObject()) {
        std::string_view previous;
        for (const auto &m : node.GetObject()) {
            const std::string_view key(m.name.GetString(), m.name.GetStringLength());
            // Strictly less, so a duplicate key fails as well as a misplaced one. The order is by
            // bytes: "expenses" comes before "exportedAt" because 'e' sorts before 'o' at the
            // fourth letter.
            EXPECT_LT(previous, key);
            previous = key;
            expectSortedKeys(m.value);
        }
    } else if (node.IsArray()) {
        for (const auto &e : node.GetArray())
            expectSortedKeys(e);
    }
}

rapidjson::Document parsed(const QByteArray &bytes)
{
    rapidjson::Document doc;
    // Numbers are kept as strings of their digits, so a caller can read an amount with GetString()
    // and compare it exactly instead of through a double.
    doc.Parse<rapidjson::kParseNumbersAsStringsFlag>(bytes.constData(), std::size_t(bytes.size()));
    EXPECT_FALSE(doc.HasParseError()) << bytes.toStdString();
    return doc;
}

TEST(SnapshotWriter, WritesEveryFieldToTheByte)
{
    auto store = memoryStore();
    fillEveryKind(*store);
    const FixedClock clock(utc(2025, 3, 1, 10, 0, 0, 42));
    const QByteArray bytes = SnapshotWriter::makeSnapshotData(*store, clock);
    // Only the fixture is trimmed, for the line break an editor may leave at its end; stray
    // whitespace around the written bytes would still fail.
    EXPECT_EQ(bytes, fixture("every-kind.json").trimmed());
    expectSortedKeys(parsed(bytes));
}

TEST(SnapshotWriter, EmptyStoreWritesAllTwelveKeys)
{
    auto store = memoryStore();
    const FixedClock clock(utc(2024, 5, 1));
    // The clock's time appears as milliseconds since 1970: 1 May 2024, 00:00 UTC is 1714521600
    // seconds, hence 1714521600000. Kinds without records still get an empty array.
    EXPECT_EQ(SnapshotWriter::makeSnapshotData(*store, clock),
              QByteArray(R"({"budgets":[],"contextEntries":[],"expenses":[],"exportedAt":1714521600000,"goals":[],)"
                         R"("importantDates":[],"incomes":[],"installments":[],"noteEvents":[],"oneTime":[],)"
                         R"("shopping":[],"spending":[]})"));
}

TEST(SnapshotWriter, AbsentValuesLeaveTheirKeysOut)
{
    auto store = memoryStore();
    const QDateTime t = utc(2024, 5, 1);
    store->insert(SavingsGoal::create({ .title = QStringLiteral("g"), .targetAmount = Decimal(1), .savedAmount = Decimal(),
                                        .targetDate = std::nullopt, .plannedMonthly = std::nullopt },
                                      t));
    store->insert(ShoppingItem::create({ .name = QStringLiteral("s"), .quantity = 1, .unitPrice = std::nullopt,
                                         .totalPrice = std::nullopt, .isPurchased = false, .purchasedAt = std::nullopt,
                                         .budgetCategory = {} },
                                       t));
    store->insert(SpendingRecord::create({ .title = QStringLiteral("r"), .amount = Decimal(1), .date = t,
                                           .category = {}, .budgetCategory = std::nullopt, .isPlanned = false,
                                           .note = {} },
                                         t));
    store->insert(FixedExpense::create({ .title = QStringLiteral("e"), .amount = Decimal(1), .dayOfMonth = 1,
                                         .category = {}, .recurrence = Recurrence::monthly, .anchorDate = t,
                                         .isActive = true, .monthlyReserveEnabled = false,
                                         .monthlyReserveAmount = std::nullopt, .reservedAmount = Decimal() },
                                       t));
    const QByteArray bytes = SnapshotWriter::makeSnapshotData(*store, FixedClock(t));
    const rapidjson::Document doc = parsed(bytes);
    const auto &goal = doc["goals"][0];
    EXPECT_FALSE(goal.HasMember("targetDate") || goal.HasMember("plannedMonthly")) << bytes.toStdString();
    const auto &item = doc["shopping"][0];
    EXPECT_FALSE(item.HasMember("unitPrice") || item.HasMember("totalPrice") || item.HasMember("purchasedAt"));
    EXPECT_FALSE(doc["spending"][0].HasMember("budgetCategory"));
    const auto &expense = doc["expenses"][0];
    EXPECT_FALSE(expense.HasMember("monthlyReserveAmount"));
    // A zero amount is a value, not an absent one: the default Decimal() has to be written as 0
    // while the unset optional beside it drops out.
    EXPECT_EQ(std::string_view(expense["reservedAmount"].GetString()), "0");
    // Searches the whole text, so a null in any record fails, including fields not named above.
    // None of the titles used here may contain that word.
    EXPECT_FALSE(bytes.contains("null"));
}

TEST(SnapshotWriter, TextsAreWrittenAsStored)
{
    auto store = memoryStore();
    const QDateTime t = utc(2024, 5, 1);
    auto income = Income::create({ .title = QStringLiteral("i"), .amount = Decimal(1), .dayOfMonth = 1,
                                   .category = {}, .recurrence = Recurrence::monthly, .anchorDate = t, .isActive = true },
                                 t);
    // Set through the raw setter because create() takes an enum value, and before the insert
    // because the pointer is moved away there.
    income->setRecurrenceRaw(QStringLiteral("fortnightly"));
    store->insert(std::move(income));
    const QString tags = QStringLiteral("installment-InstallmentPlan/0123456789abcdef0123456789abcdef-2024-5;budget:Еда;x");
    store->insert(SpendingRecord::create({ .title = QStringLiteral(" пробел "), .amount = Decimal(1), .date = t,
                                           .category = {}, .budgetCategory = {}, .isPlanned = false, .note = tags },
                                         t));
    const QByteArray bytes = SnapshotWriter::makeSnapshotData(*store, FixedClock(t));
    EXPECT_TRUE(bytes.contains(R"("recurrenceRaw":"fortnightly")")) << bytes.toStdString();
    const Snapshot back = SnapshotReader::decodeSnapshot(bytes, FixedClock(t));
    EXPECT_EQ(back.fetch<SpendingRecord>().at(0)->note(), tags);
    EXPECT_EQ(back.fetch<SpendingRecord>().at(0)->title(), QStringLiteral(" пробел "));
}

TEST(SnapshotWriter, ControlCharactersAreEscaped)
{
    const QDateTime t = utc(2024, 5, 1);
    // The slash also ends the \x01 escape; a hex digit in its place would be read as part of the
    // character code.
    const QString title = QString::fromUtf8("a\"\\\n\t\x01/б");
    const Snapshot s = snapshotWith(Income::create({ .title = title, .anchorDate = t }, t), t);
    const QByteArray bytes = SnapshotWriter::encodeSnapshot(s);
    // The raw literal holds the backslashes as they must appear in the file. The Cyrillic letter
    // is expected unescaped as its two UTF-8 bytes, D0 B1, which need an ordinary literal to be
    // spelled in hex.
    EXPECT_TRUE(bytes.contains(QByteArray(R"("title":"a\"\\\n\t\u0001/)") + "\xd0\xb1\"")) << bytes.toStdString();
    const Snapshot back = SnapshotReader::decodeSnapshot(bytes, FixedClock(t));
    EXPECT_EQ(back.fetch<Income>().at(0)->title(), title);
    EXPECT_EQ(SnapshotWriter::encodeSnapshot(back), bytes);
}

/// Caps the size of files this process writes, for the scope's life; works whatever the rights.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error the code under test can handle, so it is set before the
        // limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_old;
        // Lowers the soft limit alone; with the hard limit untouched, the destructor may raise it
        // again without privileges.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so no write can run into it once the old signal handling is
        // restored.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

class BackupFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = memoryStore();
        fillEveryKind(*store);
        // Just a path: the folder is not created here, so the first write starts without it.
        folder = dir.filePath(QStringLiteral("Documents"));
        defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        settings = std::make_unique<AppSettingsStore>(*defaults, clock);
    }
    QByteArray fileContent() const
    {
        QFile f(QDir(folder).filePath(QStringLiteral("tarvelo-backup.json")));
        // A file that can't be opened reads as empty, which never equals a snapshot, since even an
        // empty store encodes to some text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: settings before the defaults and clock it was built
    // on, and the directory last.
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> store;
    FixedClock clock { utc(2025, 3, 1, 9) };
    QString folder;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
    QString write()
    {
        // The full name is needed because the fixture's own name hides the class under test. The
        // callback is the one place here that sets the backup date, so lastBackup() stays empty
        // until it has run.
        return tarvelo::BackupFile::writeBackupFile(*store, clock, [this](const QDateTime &at) { settings->account().setLastBackupDate(at); }, folder);
    }
    std::optional<QDateTime> lastBackup() const { return settings->account().lastBackupDate(); }
};

TEST_F(BackupFile, HoldsExactlyTheSnapshotBytesReadableByTheOwnerOnly)
{
    const QString path = write();
    EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("tarvelo-backup.json")));
    EXPECT_EQ(fileContent(), SnapshotWriter::makeSnapshotData(*store, clock));
    // Leaves out Qt's "User" bits (0x0700), which describe the current user's access rather than
    // the file's mode. Owner read and write is then 0x6000, and any group or other bit breaks the
    // equality.
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(lastBackup(), clock.now());
    EXPECT_EQ(defaults->date(QStringLiteral("lastBackup")), clock.now());
    // Hidden files are listed too, so a temporary file left beside the backup would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("tarvelo-backup.json") });
}

TEST_F(BackupFile, SecondWriteReplacesTheFirstAndAdvancesTheDate)
{
    write();
    store->remove(store->records(RecordKind::Income).front());
    // Moves the time from 09:00 to 09:01, so the date check below can't pass on the first write's
    // date.
    clock.advanceSeconds(60);
    write();
    EXPECT_EQ(fileContent(), SnapshotWriter::makeSnapshotData(*store, clock));
    EXPECT_FALSE(fileContent().contains("Зарплата"));
    EXPECT_EQ(lastBackup(), clock.now());
}

TEST_F(BackupFile, FailedWriteKeepsTheEarlierFileAndDate)
{
    write();
    const QByteArray before = fileContent();
    // Dereferencing relies on the first write having set the date.
    const QDateTime dateBefore = *lastBackup();
    clock.advanceSeconds(60);
    // Changes the store so that a write that went through would leave different content from the
    // first.
    store->remove(store->records(RecordKind::Income).front());
    {
        // A disk that fills up halfway through the new content.
        FileSizeLimit limit(before.size() / 2);
        // The limit is half the earlier file's size. The new snapshot lacks one income, but must
        // still be longer than that half for the write to fail.
        EXPECT_THROW(write(), BackupFileError);
    }
    // Read after the scope has closed and the old limit is back.
    EXPECT_EQ(fileContent(), before);
    EXPECT_EQ(lastBackup(), dateBefore);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("tarvelo-backup.json") });
}

TEST_F(BackupFile, FolderThatIsAFileFailsWithoutSettingTheDate)
{
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where the folder should be, so the write fails even for a user whom
    // permissions would not stop.
    folder = blocker.fileName();
    EXPECT_THROW(write(), BackupFileError);
    EXPECT_FALSE(lastBackup());
}

} // namespace
} // namespace tarvelo::test
