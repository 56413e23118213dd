#include "app/SingleInstance.h"
#include "app/StartFailure.h"
#include "app/TarveloApp.h"
#include "app/TerminationSignals.h"
#include "model/ModelSchema.h"
#include "platform/DeferredStart.h"
#include "platform/FreedMemory.h"
#include "platform/TextFace.h"
#include "platform/store/ModelContext.h"
#include "ui/theme/Theme.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>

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
    // Before any thread is started: a snapshot's bytes freed on one of them go back at once.
    tarvelo::handBackLargeBlocks();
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
    QGuiApplication::setOrganizationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setApplicationName(QStringLiteral("Tarvelo"));

    // Nothing in the data folder is read or written before it is ours. Claimed now, its store
    // is read on threads of its own while the application object and the window's QML come up.
    const QString storePath = tarvelo::TarveloApp::defaultStorePath();
    auto instance = std::make_unique<tarvelo::SingleInstance>(QFileInfo(storePath).absolutePath());
    std::future<std::unique_ptr<tarvelo::ModelContext>> opening;
    if (instance->tryClaim())
        opening = tarvelo::ModelContext::openInBackground(storePath, tarvelo::modelSchema());

    g_previousMessageHandler = qInstallMessageHandler(withoutGlContextNote);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(g_previousMessageHandler);
    // Its local server goes before the application object it was made without.
    const auto closeInstance = qScopeGuard([&instance] { instance.reset(); });
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelo"));
    const tarvelo::TerminationSignals quitOnSignals;

    QString error;
    const tarvelo::SingleInstance::Outcome outcome = instance->start(&error);
    switch (outcome) {
    case tarvelo::SingleInstance::Outcome::HandedOver:
        return 0;
    case tarvelo::SingleInstance::Outcome::Failed:
    case tarvelo::SingleInstance::Outcome::NoAnswer: {
        // The store was not opened: the window says why the folder cannot be taken, and where.
        std::fprintf(stderr, "Tarvelo: %s\n", qPrintable(error));
        const std::unique_ptr<tarvelo::StartFailure> failure(tarvelo::StartFailure::ofFolder(
            QFileInfo(storePath).absolutePath(), error, outcome == tarvelo::SingleInstance::Outcome::NoAnswer));
        return failure->showAndWait();
    }
    case tarvelo::SingleInstance::Outcome::Running:
        break;
    }
    if (!opening.valid()) // the folder was held a moment ago, by a start that has since quit
        opening = tarvelo::ModelContext::openInBackground(storePath, tarvelo::modelSchema());

    // What the first picture does not need (the keyring, the reachability back-end) waits for
    // the window's first frame; a window that never shows one holds it back only for a while.
    tarvelo::DeferredStart::hold();
    QTimer::singleShot(5000, &app, [] { tarvelo::DeferredStart::release(); });

    // The faces are added to the font database, and the database filled, on a thread of their
    // own while the window's QML compiles (the GUI thread only waits for the QML's loader then):
    // all three before the database is first read, which reads it once.
    std::future<void> faces = std::async(std::launch::async, [] {
        tarvelo::TextFace::load();
        tarvelo::Theme::loadRoundedFace();
        [[maybe_unused]] const QString emoji = tarvelo::TextFace::emojiFamily();
    });

    // Declared before the engine, which it outlives: the screens hold its store.
    std::unique_ptr<tarvelo::TarveloApp> tarveloApp;
    auto engine = std::make_unique<QQmlApplicationEngine>();
    tarvelo::TarveloApp::prepareEngine(*engine);
    // The window's QML, its imports and the screen it opens on compile here while the store is
    // still being read; load() below finds them compiled.
    std::optional<QQmlComponent> window(std::in_place, engine.get(), tarvelo::TarveloApp::mainUrl());
    std::optional<QQmlComponent> firstScreen;
    if (const QUrl url = tarvelo::TarveloApp::firstScreenUrl(); url.isValid())
        firstScreen.emplace(engine.get(), url);
    // Every face is installed before the window exists: a face added later has every text of
    // the window laid out again before its first frame.
    faces.get();
    tarvelo::TextFace::install();
    [[maybe_unused]] const QString rounded = tarvelo::Theme::roundedFamily();

    // The one condition that stops the application: the store cannot be opened, or its pages
    // turn out damaged once its first picture is up (before anything is written to it).
    std::optional<tarvelo::StoreError> refused;
    try {
        tarveloApp = std::make_unique<tarvelo::TarveloApp>(opening.get());
        QObject::connect(engine.get(), &QQmlApplicationEngine::objectCreationFailed, &app,
                         [] { QCoreApplication::exit(2); }, Qt::QueuedConnection);
        QObject::connect(instance.get(), &tarvelo::SingleInstance::activationRequested, engine.get(),
                         [&engine] { tarvelo::TarveloApp::bringToFront(*engine); });
        tarveloApp->load(*engine);
        tarveloApp->modelContext().confirmPages();
    } catch (const tarvelo::StoreError &e) {
        refused = e;
    }
    if (!refused)
        return QGuiApplication::exec();

    std::fprintf(stderr, "ModelContainer: %s\n", refused->what());
    // The store's window goes, with the store, before the window that says why.
    firstScreen.reset();
    window.reset();
    engine.reset();
    tarveloApp.reset();
    const std::unique_ptr<tarvelo::StartFailure> failure(tarvelo::StartFailure::ofStore(storePath, *refused));
    return failure->showAndWait(instance.get());
}
