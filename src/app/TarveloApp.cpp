#include "app/TarveloApp.h"

#include "account/AccountService.h"
#include "platform/feedback/FeedbackCenter.h"
#include "model/settings/AppSettingsStore.h"
#include "model/ModelSchema.h"
#include "model/PushScheduler.h"
#include "notifications/NotificationService.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QStandardPaths>

namespace tarvelo {

TarveloApp::TarveloApp(const QString &storePath, QObject *parent) : QObject(parent)
{
    AppSettingsStore &settings = AppSettingsStore::shared();
    settings.setNotificationRemover(&NotificationService::shared());
    m_store = ModelContext::open(storePath, modelSchema());
    NotificationService::shared().installDelegate(*FeedbackCenter::shared());
    // Local writers ask the account service for household pushes.
    PushScheduler::setShared(&AccountService::shared());
}

TarveloApp::~TarveloApp() = default;

QString TarveloApp::defaultStorePath()
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dataDir).filePath(QStringLiteral("default.store"));
}

void TarveloApp::prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

void TarveloApp::load(QQmlApplicationEngine &engine) const
{
    prepareEngine(engine);
    engine.setInitialProperties({ { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(m_store.get()) } });
    engine.load(QUrl(QStringLiteral("qrc:/Tarvelo/App/Main.qml")));
}

} // namespace tarvelo
