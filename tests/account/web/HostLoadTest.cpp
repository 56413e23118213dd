/*
 * Checks that importing the web sign-in module is what brings the browser engine into the process
 * and replaces the shared data cleaner. The test records the state before the import, creates the
 * view in a window, then compares. It needs a process in which nothing has imported the module
 * yet.
 */
#include "account/AuthWebNavigation.h"
#include "account/WebDataCleaner.h"
#include "app/TarveloApp.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace tarvelo;

namespace {

// Linux lists the files mapped into the process here, so a loaded library shows up by its path. An
// unreadable list also gives false.
bool browserEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

// This program links what the application links and nothing of the web sign-in: the browser
// engine comes in only with the first import of the module, which then takes over clearing.
TEST(AuthWebModule, LoadsOnFirstImportAndInstallsItsCleaner)
{
    EXPECT_FALSE(browserEngineLoaded());
    // Kept only to compare addresses after the import.
    const WebDataCleaner *before = &WebDataCleaner::shared();

    QQmlEngine engine;
    TarveloApp::prepareEngine(engine);
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings << error.toString();
    });
    QQuickWindow window;
    window.resize(390, 844);
    window.show();
    // Declared before the view, so it is destroyed after the view that points to it.
    AuthWebNavigation navigation;
    QQmlComponent component(&engine);
    component.setData("import Tarvelo.Account.Web\nAuthWebView {}\n", QUrl(QStringLiteral("qrc:/HostLoadTest.qml")));
    ASSERT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        { { QStringLiteral("webNavigation"), QVariant::fromValue(&navigation) } }));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    // Sets only the visual parent; the unique_ptr still owns the view and destroys it before the
    // window.
    qobject_cast<QQuickItem *>(view.get())->setParentItem(window.contentItem());

    EXPECT_TRUE(browserEngineLoaded());
    EXPECT_NE(&WebDataCleaner::shared(), before);
    EXPECT_EQ(navigation.webView(), view->findChild<QObject *>(QStringLiteral("authWebEngineView")));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}
