#include "app/TarveloApp.h"
#include "platform/store/ModelContext.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelo"));

    std::unique_ptr<tarvelo::TarveloApp> tarveloApp;
    try {
        tarveloApp = std::make_unique<tarvelo::TarveloApp>(tarvelo::TarveloApp::defaultStorePath());
    } catch (const tarvelo::StoreError &e) {
        // The one condition that stops the application.
        std::fprintf(stderr, "ModelContainer: %s\n", e.what());
        return 1;
    }

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(2); }, Qt::QueuedConnection);
    tarveloApp->load(engine);
    return QGuiApplication::exec();
}
