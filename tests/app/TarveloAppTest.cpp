#include "app/TarveloApp.h"
#include "model/ModelSchema.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "support/QuietServices.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

namespace tarvelo::test {
namespace {

// The item with the objectName below `root`, searched through the visual tree (list
// delegates are visual children only).
QObject *child(QObject *root, const char *name)
{
    auto *item = qobject_cast<QQuickItem *>(root);
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        item = window->contentItem();
    if (!item)
        return nullptr;
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem *c : item->childItems())
        if (QObject *found = child(c, name))
            return found;
    return nullptr;
}

QObject *objectProperty(QObject *object, const char *name)
{
    return object ? object->property(name).value<QObject *>() : nullptr;
}

bool isOfType(QObject *object, const char *type)
{
    return object && QString::fromLatin1(object->metaObject()->className()).startsWith(QLatin1String(type) + '_');
}

// The application as main() runs it: the first start shows the welcome stand-in, continuing
// shows the finance home route, the user switches context and tab, and the app quits.
TEST(TarveloAppTest, StartsSwitchesContextAndTabAndQuitsCleanly)
{
    QTemporaryDir home;
    QuietServices services;
    Defaults::setStandardFilePath(QDir(home.path()).filePath(QStringLiteral("defaults.json")));
    QStringList warnings;
    const QString storePath = QDir(home.path()).filePath(QStringLiteral("default.store"));
    {
        // Opened as main() opens it: on a thread of its own.
        TarveloApp app(ModelContext::openInBackground(storePath, modelSchema()).get());
        QQmlApplicationEngine engine;
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
            for (const QQmlError &e : errors)
                warnings << e.toString();
        });
        app.load(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1) << warnings.join('\n').toStdString();
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        endTurn();

        QObject *root = child(window, "rootView");
        ASSERT_NE(root, nullptr);
        QObject *welcome = objectProperty(root, "content");
        ASSERT_TRUE(isOfType(welcome, "WelcomeView"));
        // What main() compiles ahead is what the window opens on, in each of the three states.
        EXPECT_EQ(TarveloApp::firstScreenUrl(), qmlContext(welcome)->baseUrl());
        QMetaObject::invokeMethod(child(welcome, "continueWithoutAccount"), "clicked");
        endTurn();

        QObject *shell = objectProperty(root, "content");
        ASSERT_TRUE(isOfType(shell, "ContentView"));
        QObject *router = child(shell, "contextTabRouter");
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->property("routeKey").toString(), QStringLiteral("finance-home"));
        ASSERT_TRUE(isOfType(objectProperty(router, "screen"), "HomeView"));
        EXPECT_EQ(TarveloApp::firstScreenUrl(), qmlContext(objectProperty(router, "screen"))->baseUrl());

        // A chip, then a tab button, as the user taps them.
        QMetaObject::invokeMethod(child(shell, "chip-work"), "clicked");
        endTurn();
        EXPECT_EQ(AppSettingsStore::shared().look().activeContextID(), AppContextID::work);
        EXPECT_EQ(router->property("routeKey").toString(), QStringLiteral("work-home"));
        QObject *tab = child(shell, "tab-plan");
        ASSERT_NE(tab, nullptr);
        QMetaObject::invokeMethod(tab, "clicked");
        endTurn();
        EXPECT_EQ(router->property("routeKey").toString(), QStringLiteral("work-plan"));
        QObject *frame = objectProperty(router, "screen");
        ASSERT_TRUE(isOfType(frame, "ContextModeScreen"));
        ASSERT_NE(objectProperty(frame, "frame"), nullptr);
        EXPECT_EQ(objectProperty(frame, "frame")->property("title").toString(), QStringLiteral("Задачи"));
        EXPECT_EQ(AppSettingsStore::shared().look().lastSelectedTabByContext().value(AppContextID::work), AppTab::plan);
        EXPECT_EQ(TarveloApp::firstScreenUrl(), qmlContext(frame)->baseUrl());

        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(storePath));
    EXPECT_NO_THROW(ModelContext::open(storePath, modelSchema()));
}

} // namespace
} // namespace tarvelo::test
