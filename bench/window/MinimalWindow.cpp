// The smallest Qt Quick program with a phone-sized window: what any Qt Quick start costs
// before the application's own work. The start benchmark times it to its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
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
