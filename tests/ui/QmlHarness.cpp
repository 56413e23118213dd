/*
 * Builds a window around a QML snippet and gathers in one list what goes wrong there. Messages
 * reach the list from Qt's message handler, from the engine's warnings signal and from the errors
 * of a component that failed to load. The list and the saved handler are file-wide, so harnesses
 * must live one at a time: a second one would clear the first one's warnings.
 */
#include "QmlHarness.h"

#include <QCoreApplication>
#include <QQuickItem>

namespace tarvelo::test {

namespace {

// Static because a Qt message handler is a plain function and has no harness to reach.
QStringList &collected()
{
    static QStringList list;
    return list;
}

QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        collected().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QmlHarness::QmlHarness()
{
    collected().clear();
    previousHandler = qInstallMessageHandler(collect);
    // Each module's qmldir lives at its URI as a path under qrc:/ (qrc:/Tarvelo/Kit/qmldir).
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&m_engine, &QQmlEngine::warnings, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            collected().append(error.toString());
    });
}

QmlHarness::~QmlHarness()
{
    // The window goes first, while the handler still collects what its teardown prints and its
    // engine is alive.
    m_window.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QQuickWindow *QmlHarness::load(const QByteArray &body)
{
    // Seven lines precede body, so an error reported at Snippet.qml:9 lies in the second line of
    // body.
    const QByteArray source = "import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\n"
                              "import Tarvelo.Core\nimport Tarvelo.Kit\nimport Tarvelo.App\n"
                              "Window { id: window; width: 390; height: 844; visible: true\n"
        + body + "\n}\n";
    QQmlComponent component(&m_engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/tests/Snippet.qml")));
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    if (!m_window) {
        for (const QQmlError &error : component.errors())
            collected().append(error.toString());
        return nullptr;
    }
    render();
    return m_window.get();
}

QObject *QmlHarness::find(const QString &name) const
{
    return m_window ? m_window->findChild<QObject *>(name) : nullptr;
}

QImage QmlHarness::render()
{
    QCoreApplication::processEvents();
    QImage picture;
    // Without a visible window the returned image is null.
    if (m_window && m_window->isVisible())
        picture = m_window->grabWindow();
    QCoreApplication::processEvents();
    return picture;
}

const QStringList &QmlHarness::warnings() const
{
    return collected();
}

} // namespace tarvelo::test
