#include "platform/TextFace.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test program runs inside a Qt application, offscreen, so event-loop behaviour
// (coalesced saves, timers) and QML loading are real.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("TarveloTests"));
    QGuiApplication::setApplicationName(QStringLiteral("TarveloTests"));
    tarvelo::TextFace::install(); // as the application does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
