#include "app/TarveloApp.h"

#include "account/AccountService.h"
#include "app/ContentViewModel.h"
#include "app/PrepaintedShow.h"
#include "app/RootViewModel.h"
#include "app/SaveFailureNotice.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/feedback/FeedbackCenter.h"
#include "model/OverriddenVersions.h"
#include "model/PushScheduler.h"
#include "notifications/NotificationService.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "ui/controls/PopupInputShield.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QWindow>

namespace tarvelo {

TarveloApp::TarveloApp(std::unique_ptr<ModelContext> store, QObject *parent) : QObject(parent), m_store(std::move(store))
{
    AppSettingsStore &settings = AppSettingsStore::shared();
    settings.setNotificationRemover(&NotificationService::shared());
    // Failed saves retry on their own; the shell says so for as long as changes wait.
    m_saveFailureNotice = std::make_unique<SaveFailureNotice>();
    m_saveFailureNotice->watch(*m_store);
    m_saveFailureNotice->watch(Defaults::standard());
    SaveFailureNotice::install(m_saveFailureNotice.get());
    NotificationService::shared().installDelegate(*FeedbackCenter::shared());
    // Local writers ask the account service for household pushes.
    PushScheduler::setShared(&AccountService::shared());
    // A save that goes over another member's change keeps that member's version in the copies.
    OverriddenVersions::setShared(&AccountService::shared());
}

TarveloApp::~TarveloApp()
{
    SaveFailureNotice::install(nullptr);
}

QString TarveloApp::defaultStorePath()
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dataDir).filePath(QStringLiteral("default.store"));
}

void TarveloApp::prepareEngine(QQmlEngine &engine)
{
    // Modules loaded on demand (the web sign-in) sit beside the program's folder; the ones in
    // the resources come first.
    engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QUrl TarveloApp::mainUrl()
{
    return QUrl(QStringLiteral("qrc:/Tarvelo/App/Main.qml"));
}

QUrl TarveloApp::firstScreenUrl()
{
    const AppSettingsStore &settings = AppSettingsStore::shared();
    return RootViewModel::showsShell(settings) ? ContentViewModel::screenOnAppearing(settings) : RootViewModel::welcomeUrl();
}

void TarveloApp::load(QQmlApplicationEngine &engine) const
{
    prepareEngine(engine);
    engine.setInitialProperties({ { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(m_store.get()) } });
    engine.load(mainUrl());
    // The window is made hidden, with its first screen complete: shown now, it appears with it.
    // Input on any popup it shows stays on that popup from the start, whoever made the popup.
    for (QObject *root : engine.rootObjects())
        if (auto *window = qobject_cast<QQuickWindow *>(root)) {
            PopupInputShield::watch(window);
            PrepaintedShow::show(*window);
        }
}

void TarveloApp::bringToFront(const QQmlApplicationEngine &engine)
{
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QWindow *>(root);
        if (!window)
            continue;
        if (window->windowStates() & Qt::WindowMinimized)
            window->showNormal();
        else
            window->show();
        window->raise();
        window->requestActivate();
    }
}

} // namespace tarvelo
