// Hosts the tests' loopback account server (tests/support) in a process of its own, for the sync
// benchmark and for trying the app by hand against it: accounts 7 and 8 (tokens "tok-7" and
// "tok-8"), 8 a member of 7's household with every right, its replies never compressed (a
// household's snapshot would take it minutes). Prints its origin on a line of its own, then
// serves until its standard input ends.
//
//   tarvelo_loopback_server [--snapshot <file> [--version <n>]] [--version-first]
//                           [--tls <certificate file>] [--keep-alive]
//   tarvelo_loopback_server --household <store file> [--years <n>]
//
// --snapshot puts the snapshot in that file into 7's household at version n (default 1).
// --version-first puts "success" and "version" before the snapshot in the replies to GET "sync"
// (else the snapshot comes first).
// --tls serves over TLS (its origin then says https) and writes the certificate it serves with to
// that file, for the client to trust.
// --keep-alive keeps connections open for later requests, as a server on the internet does (else
// each is closed after its one request).
// A line "handshakes" on its standard input prints the TLS handshakes it has done and how many of
// them resumed a session, "<all> <resumed>".
// --household writes the generated household of n years (default 10) ending today into a new
// store file, as the benchmarks make it, and ends.
#include "support/Household.h"
#include "support/LoopbackAccountServer.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot"), QStringLiteral("A snapshot for 7's household."),
                                            QStringLiteral("file"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Its version."),
                                           QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption householdOption(QStringLiteral("household"), QStringLiteral("Writes a household."),
                                             QStringLiteral("store file"));
    const QCommandLineOption yearsOption(QStringLiteral("years"), QStringLiteral("Its years."), QStringLiteral("n"),
                                         QStringLiteral("10"));
    const QCommandLineOption versionFirstOption(QStringLiteral("version-first"),
                                                QStringLiteral("The version before the snapshot."));
    const QCommandLineOption tlsOption(QStringLiteral("tls"), QStringLiteral("Serves over TLS; the certificate goes there."),
                                       QStringLiteral("certificate file"));
    const QCommandLineOption keepAliveOption(QStringLiteral("keep-alive"),
                                             QStringLiteral("Keeps connections open for later requests."));
    parser.addOptions({ snapshotOption, versionOption, householdOption, yearsOption, versionFirstOption, tlsOption,
                        keepAliveOption });
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(householdOption)) {
        tarvelo::bench::HouseholdShape shape;
        shape.years = parser.value(yearsOption).toInt();
        const tarvelo::Calendar calendar = tarvelo::Calendar::system();
        const tarvelo::bench::HouseholdCounts counts = tarvelo::bench::writeHouseholdFile(
            parser.value(householdOption), calendar, calendar.dateOf(tarvelo::Clock::system().now()), shape);
        std::printf("%d records\n", counts.total);
        return 0;
    }

    tarvelo::test::LoopbackAccountServer server(
        { .tls = parser.isSet(tlsOption), .keepAlive = parser.isSet(keepAliveOption) });
    if (parser.isSet(tlsOption)) {
        QFile certificate(parser.value(tlsOption));
        if (!certificate.open(QIODevice::WriteOnly) || certificate.write(server.certificate()) != server.certificate().size()
            || !certificate.flush()) {
            std::fprintf(stderr, "the certificate could not be written to %s\n", qPrintable(certificate.fileName()));
            return 1;
        }
    }
    server.setCompression(false);
    if (parser.isSet(versionFirstOption))
        server.setSyncOrder(tarvelo::test::LoopbackAccountServer::SyncOrder::VersionFirst);
    for (const char *id : { "7", "8" }) {
        const QString user = QString::fromLatin1(id);
        server.addAccount({ user, QStringLiteral("tok-") + user, QStringLiteral("user%1@example.org").arg(user), {}, {},
                            {}, {} });
    }
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
    if (parser.isSet(snapshotOption)) {
        QFile file(parser.value(snapshotOption));
        const QJsonDocument snapshot = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll())
                                                                     : QJsonDocument();
        if (!snapshot.isObject()) {
            std::fprintf(stderr, "%s holds no snapshot\n", qPrintable(file.fileName()));
            return 1;
        }
        server.setSnapshot(QStringLiteral("7"), parser.value(versionOption).toLongLong(), snapshot.object());
    }
    // Whole snapshots go into its log with each push: it keeps none of them for long.
    QTimer forget;
    QObject::connect(&forget, &QTimer::timeout, [&server] { server.clearLog(); });
    forget.start(5000);
    std::printf("%s\n", server.origin().toString().toUtf8().constData());
    std::fflush(stdout);

    // Whoever started it ends it by closing its input (or by ending, which closes it too). A line
    // "handshakes" asks for the TLS handshakes so far: "<all> <resumed>" on a line.
    std::thread watch([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "handshakes") {
                const auto handshakes = server.handshakes();
                std::printf("%lld %lld\n", static_cast<long long>(handshakes.all),
                            static_cast<long long>(handshakes.resumed));
                std::fflush(stdout);
            }
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = QCoreApplication::exec();
    watch.join();
    return status;
}
