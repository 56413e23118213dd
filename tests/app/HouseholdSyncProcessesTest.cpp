// Two devices of one household, each the application itself in a process of its own with a data
// folder of its own, charge one budget within the same seconds, round after round, against the
// loopback server: on both devices and on the server the budget's spent is the sum of what is
// charged to it, and no spending is missing.

#include "support/LoopbackAccountServer.h"
#include "support/TestSupport.h"

#include "backup/SnapshotWriter.h"
#include "model/FlexibleBudget.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

using tarvelo::Decimal;
using tarvelo::test::LoopbackAccountServer;

// A wait for a line far past what it takes: a busy machine's start of the app included.
constexpr int lineDeadlineMs = 180'000;

/// The application on the loopback server, driven through its standard input.
class Device {
public:
    Device(const QString &user, const QUrl &origin)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TARVELO_ACCOUNT_ORIGIN"), origin.toString());
        env.insert(QStringLiteral("TARVELO_ACCOUNT_SIGN_IN"), user);
        env.insert(QStringLiteral("TARVELO_DRIVE_STDIN"), QStringLiteral("1"));
        m_app.setProcessEnvironment(env);
        m_app.start(QStringLiteral(TARVELO_ON_LOOPBACK_BINARY), {});
    }
    ~Device()
    {
        // Its input ending quits it as closing its window does.
        m_app.closeWriteChannel();
        if (!QTest::qWaitFor([this] { return m_app.state() == QProcess::NotRunning; }, 60'000))
            m_app.kill();
        m_app.waitForFinished();
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    void send(const QByteArray &command) { m_app.write(command + '\n'); }

    /// Its next answer; none when it ended first.
    std::optional<QString> answer()
    {
        (void)QTest::qWaitFor(
            [this] {
                m_lines += m_app.readAllStandardOutput();
                m_errors += m_app.readAllStandardError();
                return m_lines.contains('\n') || m_app.state() == QProcess::NotRunning;
            },
            lineDeadlineMs);
        const qsizetype end = m_lines.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QString line = QString::fromUtf8(m_lines.left(end));
        m_lines.remove(0, end + 1);
        return line;
    }

    [[nodiscard]] QByteArray errors() const { return m_errors; }

private:
    QTemporaryDir m_home;
    QProcess m_app;
    QByteArray m_lines;
    QByteArray m_errors;
};

/// What a household's data holds of the budget: its spent, the spendings charged to it, their sum.
struct Figures {
    QString spent;
    int count = 0;
    QString sum;
    friend bool operator==(const Figures &, const Figures &) = default;
};

void PrintTo(const Figures &f, std::ostream *os)
{
    *os << "spent " << f.spent.toStdString() << ", " << f.count << " spendings, sum " << f.sum.toStdString();
}

std::optional<Figures> reported(const std::optional<QString> &line)
{
    const QStringList parts = line.value_or(QString()).split(u' ');
    if (parts.size() != 4 || parts[0] != u"report")
        return std::nullopt;
    return Figures { parts[1], parts[2].toInt(), parts[3] };
}

Figures onServer(const QJsonObject &snapshot, const QString &budget)
{
    Figures figures;
    for (const QJsonValue &value : snapshot.value(QStringLiteral("budgets")).toArray())
        if (value.toObject().value(QStringLiteral("title")).toString() == budget)
            figures.spent = Decimal::parse(value.toObject().value(QStringLiteral("spentAmount")).toString()).value_or(Decimal()).toString();
    Decimal sum;
    for (const QJsonValue &value : snapshot.value(QStringLiteral("spending")).toArray()) {
        const QJsonObject record = value.toObject();
        if (record.value(QStringLiteral("budgetCategory")).toString() != budget)
            continue;
        sum += Decimal::parse(record.value(QStringLiteral("amount")).toString()).value_or(Decimal());
        ++figures.count;
    }
    figures.sum = sum.toString();
    return figures;
}

/// A household of two members on the loopback server whose data holds a running budget.
void setUpHousehold(LoopbackAccountServer &server, const QString &budget)
{
    for (const char *id : { "7", "8" })
        server.addAccount({ QLatin1String(id), QStringLiteral("tok-") + QLatin1String(id),
                            QStringLiteral("user%1@example.org").arg(QLatin1String(id)), {}, {}, {}, {} });
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
    {
        // The household's budget, running now: the devices read the system's clock.
        const std::unique_ptr<tarvelo::ModelContext> household = tarvelo::test::memoryStore();
        const QDateTime now = tarvelo::Clock::system().now();
        household->insert(tarvelo::FlexibleBudget::create({ .title = budget,
                                                            .totalAmount = *Decimal::parse(QStringLiteral("100000")),
                                                            .startDate = now.addDays(-30),
                                                            .endDate = now.addDays(30),
                                                            .category = budget },
                                                          now));
        server.setSnapshot(QStringLiteral("7"), 1,
                           QJsonDocument::fromJson(tarvelo::SnapshotWriter::makeSnapshotData(*household, tarvelo::Clock::system()))
                               .object());
    }
}

TEST(HouseholdSyncProcessesTest, TwoDevicesChargingOneBudgetAtOnceAgreeWithTheSumOfItsCharges)
{
    const QString budget = QStringLiteral("Еда");
    LoopbackAccountServer server;
    setUpHousehold(server, budget);

    Device owner(QStringLiteral("7"), server.origin());
    Device member(QStringLiteral("8"), server.origin());
    for (Device *device : { &owner, &member }) {
        device->send("ready");
        ASSERT_EQ(device->answer(), QStringLiteral("ready")) << device->errors().toStdString();
    }

    constexpr int rounds = 20;
    const Decimal ownersCharge = *Decimal::parse(QStringLiteral("10"));
    const Decimal membersCharge = *Decimal::parse(QStringLiteral("7"));
    for (int round = 0; round < rounds; ++round) {
        owner.send("spend " + ownersCharge.toString().toUtf8());
        member.send("spend " + membersCharge.toString().toUtf8());
        for (Device *device : { &owner, &member })
            ASSERT_EQ(device->answer(), QStringLiteral("spent")) << device->errors().toStdString();
        // Sometimes within one push's pause, sometimes across it.
        QTest::qWait(int(QRandomGenerator::global()->bounded(700)));
    }

    Decimal total;
    for (int round = 0; round < rounds; ++round)
        total += ownersCharge + membersCharge;
    const Figures expected { total.toString(), 2 * rounds, total.toString() };
    // Once neither owes anything, the server has every charge; then each takes what it has.
    for (Device *device : { &owner, &member })
        device->send("settled");
    for (Device *device : { &owner, &member })
        ASSERT_EQ(device->answer(), QStringLiteral("settled")) << device->errors().toStdString();
    for (Device *device : { &owner, &member })
        device->send("report");
    const std::optional<Figures> ownerSees = reported(owner.answer());
    const std::optional<Figures> memberSees = reported(member.answer());
    const Figures served = onServer(server.snapshot(QStringLiteral("7")).toObject(), budget);
    int puts = 0;
    for (const auto &request : server.requests())
        puts += request.method == u"PUT";
    std::cout << rounds << " rounds: " << puts << " PUTs, the server at version "
              << server.snapshotVersion(QStringLiteral("7")) << '\n';
    EXPECT_EQ(served, expected);
    EXPECT_EQ(ownerSees, expected) << owner.errors().toStdString();
    EXPECT_EQ(memberSees, expected) << member.errors().toStdString();
}

// The owner's spending sheet is open on a spending of 50 while the member's push replaces the
// owner's store: the 70 typed then saves onto the spending there. Typed 75 while the member set
// it to 72: the owner's 75 stands and the member's version is kept among the owner's copies. A
// delete across the next push deletes it with its charge. Every device and the server agree.
TEST(HouseholdSyncProcessesTest, ASheetOpenAcrossTheOtherMembersPushSavesAndDeletes)
{
    const QString budget = QStringLiteral("Еда");
    LoopbackAccountServer server;
    setUpHousehold(server, budget);
    Device owner(QStringLiteral("7"), server.origin());
    Device member(QStringLiteral("8"), server.origin());
    const auto says = [](Device &device, const QByteArray &command, const QString &reply) {
        device.send(command);
        ASSERT_EQ(device.answer(), reply) << command.toStdString() << '\n' << device.errors().toStdString();
    };
    // Once neither owes anything, what each device and the server hold of the budget.
    const auto agree = [&](const Figures &expected) {
        for (Device *device : { &owner, &member })
            says(*device, "settled", QStringLiteral("settled"));
        for (Device *device : { &owner, &member }) {
            device->send("report");
            EXPECT_EQ(reported(device->answer()), expected) << device->errors().toStdString();
        }
        EXPECT_EQ(onServer(server.snapshot(QStringLiteral("7")).toObject(), budget), expected);
    };
    for (Device *device : { &owner, &member })
        says(*device, "ready", QStringLiteral("ready"));

    says(owner, "spend 50", QStringLiteral("spent"));
    says(owner, "settled", QStringLiteral("settled"));
    says(member, "pull", QStringLiteral("pulled"));
    says(owner, "open 50", QStringLiteral("opened"));
    says(owner, "type 70", QStringLiteral("typed"));
    says(member, "spend 10", QStringLiteral("spent"));
    says(member, "settled", QStringLiteral("settled"));
    says(owner, "pull", QStringLiteral("pulled"));
    says(owner, "save", QStringLiteral("saved"));
    agree({ QStringLiteral("80"), 2, QStringLiteral("80") });

    says(owner, "open 70", QStringLiteral("opened"));
    says(owner, "type 75", QStringLiteral("typed"));
    says(member, "open 70", QStringLiteral("opened"));
    says(member, "type 72", QStringLiteral("typed"));
    says(member, "save", QStringLiteral("saved"));
    says(member, "settled", QStringLiteral("settled"));
    says(owner, "pull", QStringLiteral("pulled"));
    says(owner, "settled", QStringLiteral("settled"));
    owner.send("copies");
    const QString copiesBefore = owner.answer().value_or(QString()).section(u' ', 1, 1);
    says(owner, "save", QStringLiteral("saved"));
    // Kept as a part: restoring it puts that one record back, never the store in its place.
    const QString keptOne = QStringLiteral("copies %1 1 part").arg(copiesBefore.toInt() + 1);
    std::optional<QString> copies;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            owner.send("copies");
            copies = owner.answer();
            return copies == keptOne;
        },
        lineDeadlineMs))
        << "the member's version was not kept: " << copies.value_or(QString()).toStdString();
    agree({ QStringLiteral("85"), 2, QStringLiteral("85") });

    says(owner, "open 75", QStringLiteral("opened"));
    says(member, "spend 5", QStringLiteral("spent"));
    says(member, "settled", QStringLiteral("settled"));
    says(owner, "pull", QStringLiteral("pulled"));
    says(owner, "remove", QStringLiteral("removed"));
    agree({ QStringLiteral("15"), 2, QStringLiteral("15") });
}

} // namespace
