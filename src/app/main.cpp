#include "app/SingleInstance.h"
#include "app/TarveloApp.h"
#include "app/TerminationSignals.h"
#include "platform/DeferredStart.h"
#include "platform/TextFace.h"
#include "platform/store/ModelContext.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler g_previousMessageHandler = nullptr;

/// Passes on everything but the platform's note that it made no GL context: with no driver
/// loaded on purpose, that is expected.
void withoutGlContextNote(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previousMessageHandler
        && !message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")))
        g_previousMessageHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // The windows draw with the software scene graph: a phone-sized window of flat shapes and
    // text needs no GL context of its own, and the first picture, drawn before the window is
    // mapped, is drawn once, into the window's own backing store.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nothing draws through GL then: on X11 the GL driver is not even loaded (tens of MiB
    // resident), unless the environment asks for it.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The web sign-in (loaded only when it is first shown) composites in software too, but its
    // engine reads the shared GL context, which must be asked for before the application
    // object (without a driver it stays unmade).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_previousMessageHandler = qInstallMessageHandler(withoutGlContextNote);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(g_previousMessageHandler);
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelo"));
    const tarvelo::TerminationSignals quitOnSignals;

    // Nothing in the data folder is read or written before it is ours.
    const QString storePath = tarvelo::TarveloApp::defaultStorePath();
    tarvelo::SingleInstance instance(QFileInfo(storePath).absolutePath());
    QString error;
    switch (instance.start(&error)) {
    case tarvelo::SingleInstance::Outcome::HandedOver:
        return 0;
    case tarvelo::SingleInstance::Outcome::Failed:
        std::fprintf(stderr, "Tarvelo: %s\n", qPrintable(error));
        return 1;
    case tarvelo::SingleInstance::Outcome::Running:
        break;
    }

    // What the first picture does not need (the keyring, the reachability back-end) waits for
    // the window's first frame; a window that never shows one holds it back only for a while.
    tarvelo::DeferredStart::hold();
    QTimer::singleShot(5000, &app, [] { tarvelo::DeferredStart::release(); });

    // Declared before the engine, which it outlives: the screens hold its store.
    std::unique_ptr<tarvelo::TarveloApp> tarveloApp;
    // The window's QML and its imports compile on the engine's loader thread while this one
    // opens the store; load() below picks up that work.
    QQmlApplicationEngine engine;
    tarvelo::TarveloApp::prepareEngine(engine);
    const QQmlComponent preload(&engine, tarvelo::TarveloApp::mainUrl(), QQmlComponent::Asynchronous);
    tarvelo::TextFace::install(); // before any text is laid out; beside the compile above
    try {
        tarveloApp = std::make_unique<tarvelo::TarveloApp>(storePath);
    } catch (const tarvelo::StoreError &e) {
        // The one condition that stops the application.
        std::fprintf(stderr, "ModelContainer: %s\n", e.what());
        return 1;
    }

    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(2); }, Qt::QueuedConnection);
    QObject::connect(&instance, &tarvelo::SingleInstance::activationRequested, &engine,
                     [&engine] { tarvelo::TarveloApp::bringToFront(engine); });
    tarveloApp->load(engine);
    return QGuiApplication::exec();
}
