// Hosts the tests' loopback account server (tests/support) in a process of its own, for the sync
// benchmark and for trying the app by hand against it: accounts 7 and 8 (tokens "tok-7" and
// "tok-8"), 8 a member of 7's household with every right, its replies never compressed (a
// household's snapshot would take it minutes). Prints its origin on a line of its own, then
// serves until its standard input ends.
//
//   tarvelo_loopback_server [--snapshot <file> [--version <n>]]
//
// --snapshot puts the snapshot in that file into 7's household at version n (default 1).
#include "support/LoopbackAccountServer.h"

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
    parser.addOptions({ snapshotOption, versionOption });
    parser.addHelpOption();
    parser.process(app);

    tarvelo::test::LoopbackAccountServer server;
    server.setCompression(false);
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

    // Whoever started it ends it by closing its input (or by ending, which closes it too).
    std::thread watch([] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = QCoreApplication::exec();
    watch.join();
    return status;
}
