#include "model/ModelSchema.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TarveloPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelo"));

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::unique_ptr<tarvelo::ModelContext> store;
    try {
        store = tarvelo::ModelContext::open(QDir(dataDir).filePath(QStringLiteral("default.store")),
                                            tarvelo::modelSchema());
    } catch (const tarvelo::StoreError &e) {
        // The one condition that stops the application.
        std::fprintf(stderr, "ModelContainer: %s\n", e.what());
        return 1;
    }

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(2); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tarvelo/app/Main.qml")));
    return QGuiApplication::exec();
}
