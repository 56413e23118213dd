// The application itself (src/app/main.cpp) with its account service pointed at the tests'
// loopback server, to try the household sync by hand (docs/benchmarks.md) and for the tests that
// run the app as a process. This definition of the default service stands in for the app's own:
// the environment's TARVELO_ACCOUNT_ORIGIN names the server, TARVELO_ACCOUNT_SIGN_IN=<user id>
// signs that account in (token "tok-<id>") when no session is kept yet, and
// TARVELO_ACCOUNT_CA=<certificate file> is trusted for the server's TLS (the one
// `tarvelo_loopback_server --tls` wrote).
//
// With TARVELO_DRIVE_STDIN set, it also takes commands on its standard input, one a line, each
// answered with a line on its standard output once done:
//   ready          once the household has loaded and its data is in the store: "ready"
//   spend <amount> a spending charged to the budget «Еда», as the spending sheet saves one: "spent"
//   settled        once nothing is under way or owed: "settled"
//   report         pulls the household, then says what the store holds once nothing is under way
//                  or owed: "report <the budget's spent> <spendings charged to it> <their sum>"
//   pull           pulls the household: "pulled" once nothing is under way
//   open <amount>  opens the spending editor on the spending of that amount: "opened"
//   type <amount>  types the amount into the open editor: "typed"
//   save           taps «Сохранить» in it: "saved" when the sheet closes, else "not saved"
//   remove         deletes its record as «Удалить трату» does: "removed"
//   copies         the copies the sync keeps: "copies <how many> <records of the newest>"
#include "account/DefaultAccountService.h"

#include "account/SecretStore.h"
#include "account/SyncCoordinator.h"
#include "account/VeltAuthService.h"
#include "finance/home/SpendTodayViewModel.h"
#include "model/FlexibleBudget.h"
#include "model/LedgerScope.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include <unistd.h>

namespace tarvelo {

namespace {

const QString drivenBudget = QStringLiteral("Еда");

/// Runs the commands of the standard input one after another.
class StdinDriver final : public QObject {
public:
    explicit StdinDriver(VeltAuthService &service) : m_service(service), m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &StdinDriver::readInput);
        m_tick.setInterval(20);
        connect(&m_tick, &QTimer::timeout, this, &StdinDriver::step);
        m_tick.start();
    }

private:
    void readInput()
    {
        char buffer[4096];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) {
            m_input.setEnabled(false);
            QCoreApplication::quit(); // the driver went away
            return;
        }
        m_pending.append(buffer, read);
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            m_commands.push_back(QString::fromUtf8(m_pending.left(end)).trimmed());
            m_pending.remove(0, end + 1);
        }
    }

    ModelContext *store() { return m_service.sync().store(); }
    FlexibleBudget *budget()
    {
        ModelContext *context = store();
        if (!context)
            return nullptr;
        for (FlexibleBudget *budget : context->fetch<FlexibleBudget>())
            if (budget->title() == drivenBudget)
                return budget;
        return nullptr;
    }
    bool syncIdle() { return !m_service.sync().isBusy() && !m_service.sync().hasPendingChanges(); }

    static void answer(const QString &line)
    {
        std::fputs(qPrintable(line + u'\n'), stdout);
        std::fflush(stdout);
    }

    /// Whether the pull a command asked for is done; asks for one once the sync is idle.
    bool pulled()
    {
        if (m_pulled)
            return m_reportReady;
        if (syncIdle()) {
            m_pulled = true;
            m_service.pullSnapshot(*store(), false, [this](const std::optional<QString> &) { m_reportReady = true; });
        }
        return false;
    }

    /// Does what the command at the front asks once it can; false while it must wait.
    bool run(const QString &command)
    {
        if (command == u"ready") {
            if (!m_service.householdLoaded() || !m_service.mayWriteHouseholdData() || !budget() || !syncIdle())
                return false;
            answer(QStringLiteral("ready"));
            return true;
        }
        if (command.startsWith(u"spend ")) {
            if (!budget())
                return false;
            const LedgerScope scope { *store(), Calendar::system(), Clock::system().now() };
            const Decimal amount = Decimal::parse(command.mid(6)).value_or(Decimal());
            SpendingMirrors::recordSpendToday(QStringLiteral("трата"), amount, drivenBudget, drivenBudget, drivenBudget,
                                              true, scope.now, scope);
            answer(QStringLiteral("spent"));
            return true;
        }
        if (command == u"settled") {
            if (!syncIdle())
                return false;
            answer(QStringLiteral("settled"));
            return true;
        }
        if (command == u"report") {
            if (!pulled() || !syncIdle())
                return false;
            m_pulled = m_reportReady = false;
            Decimal sum;
            int count = 0;
            for (const SpendingRecord *record : store()->fetch<SpendingRecord>())
                if (record->budgetCategory() == drivenBudget) {
                    sum += record->amount();
                    ++count;
                }
            answer(QStringLiteral("report %1 %2 %3").arg(budget()->spentAmount().toString()).arg(count).arg(sum.toString()));
            return true;
        }
        if (command == u"pull") {
            if (!pulled() || m_service.sync().isBusy())
                return false;
            m_pulled = m_reportReady = false;
            answer(QStringLiteral("pulled"));
            return true;
        }
        if (command.startsWith(u"open ")) {
            const Decimal amount = Decimal::parse(command.mid(5)).value_or(Decimal());
            for (const SpendingRecord *record : store()->fetch<SpendingRecord>())
                if (record->amount() == amount) {
                    m_editor = std::make_unique<SpendTodayViewModel>(ScreenEnvironment::forStore(store()),
                                                                     record->identity(), record->date());
                    answer(QStringLiteral("opened"));
                    return true;
                }
            answer(QStringLiteral("none of ") + amount.toString());
            return true;
        }
        if (command.startsWith(u"type ") && m_editor) {
            m_editor->setAmountText(command.mid(5));
            answer(QStringLiteral("typed"));
            return true;
        }
        if (command == u"save" && m_editor) {
            answer(m_editor->save() ? QStringLiteral("saved") : QStringLiteral("not saved"));
            return true;
        }
        if (command == u"remove" && m_editor) {
            m_editor->deleteRecord();
            m_editor.reset();
            answer(QStringLiteral("removed"));
            return true;
        }
        if (command == u"copies") {
            const QList<SyncCopy> &copies = m_service.sync().copies().list();
            // How many, and the newest's records and whether it is a part set aside or a whole copy.
            answer(QStringLiteral("copies %1 %2 %3")
                       .arg(copies.size())
                       .arg(copies.empty() ? 0 : copies.front().records)
                       .arg(!copies.empty() && copies.front().part ? u"part" : u"whole"));
            return true;
        }
        answer(QStringLiteral("unknown ") + command);
        return true;
    }

    void step()
    {
        while (!m_commands.empty() && run(m_commands.front()))
            m_commands.pop_front();
    }

    VeltAuthService &m_service;
    QSocketNotifier m_input;
    QTimer m_tick;
    QByteArray m_pending;
    std::deque<QString> m_commands;
    bool m_pulled = false;
    bool m_reportReady = false;
    std::unique_ptr<SpendTodayViewModel> m_editor; ///< the spending sheet the commands drive
};

} // namespace

std::unique_ptr<AccountService> makeDefaultAccountService()
{
    if (const QString ca = qEnvironmentVariable("TARVELO_ACCOUNT_CA"); !ca.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(ca));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    static SecretStore *const secrets = makeSecretStore().release();
    auto service = std::make_unique<VeltAuthService>(Defaults::standard(), AppSettingsStore::shared(),
                                                     *NetworkMonitor::shared(), *secrets, Clock::system(),
                                                     VeltEndpoints::at(QUrl(qEnvironmentVariable("TARVELO_ACCOUNT_ORIGIN"))));
    const QString user = qEnvironmentVariable("TARVELO_ACCOUNT_SIGN_IN");
    // Signed in as the web sign-in does it, so the household loads as it then does.
    if (!user.isEmpty() && !service->userID())
        service->signIn(user, QStringLiteral("tok-") + user, {});
    if (qEnvironmentVariableIsSet("TARVELO_DRIVE_STDIN"))
        new StdinDriver(*service); // lives as long as the process
    return service;
}

} // namespace tarvelo
