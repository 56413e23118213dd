// The smallest Qt Quick program with a phone-sized window: what any Qt Quick start costs
// before the application's own work. The start benchmark times it to its first frame.
// With --software it draws as the application does: the software scene graph, no GL driver.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstring>

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--software") == 0) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window {\n"
                                      "    width: 390; height: 844; visible: true\n"
                                      "    Rectangle { anchors.fill: parent; anchors.margins: 16; color: \"#f2f2f7\"\n"
                                      "        Text { anchors.centerIn: parent; text: \"Tarvelo\" } }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
