#include "platform/TextFace.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Every test program runs inside a Qt application, offscreen, so event-loop behaviour
// (coalesced saves, timers) and QML loading are real.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The default data folder is this run's own: test programs run side by side, and a settings
    // file two of them shared would change under each. A program a test starts keeps its parent's.
    std::optional<QTemporaryDir> dataHome;
    if (!qEnvironmentVariableIsSet("TARVELO_TEST_DATA_HOME")) {
        dataHome.emplace(QDir::tempPath() + QStringLiteral("/TarveloTestData-XXXXXX"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome->path()));
        qputenv("TARVELO_TEST_DATA_HOME", QFile::encodeName(dataHome->path()));
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("TarveloTests"));
    QGuiApplication::setApplicationName(QStringLiteral("TarveloTests"));
    tarvelo::TextFace::install(); // as the application does
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // An entry of ctest runs a suite or a batch of them (cmake/TarveloTestSuites.cmake): one
    // whose every test was skipped reports as skipped, one with a test that ran as passed.
    const auto *tests = ::testing::UnitTest::GetInstance();
    if (status == 0 && tests->skipped_test_count() > 0 && tests->successful_test_count() == 0)
        return 77;
    return status;
}
