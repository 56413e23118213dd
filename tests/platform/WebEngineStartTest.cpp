/*
 * Runs one check over three states of the helper file: absent, present without the execute bit,
 * and executable. A case builds its state in a temporary directory, points QTWEBENGINEPROCESS_PATH
 * at it, then reads WebEngineStart::problem(), where an empty text means the engine can start.
 */
#include "platform/WebEngineStart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo {
namespace {

/// The helper program the configured path names, and whether the engine can start.
struct HelperCase {
    const char *name;
    bool exists;
    bool executable;
    bool canStart;
};

// GoogleTest finds this overload through the argument's namespace and prints the name rather than
// the struct's raw bytes.
void PrintTo(const HelperCase &c, std::ostream *os)
{
    *os << c.name;
}

class WebEngineStartHelper : public ::testing::TestWithParam<HelperCase> {};

TEST_P(WebEngineStartHelper, StartsOnlyWithAnExecutableHelperWhereTheEngineLooks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QtWebEngineProcess"));
    if (GetParam().exists) {
        QFile helper(path);
        ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
        helper.write("#!/bin/sh\n");
        helper.close();
        // NotExecutable and Executable differ in the owner's execute bit alone, so that bit must
        // decide the result.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (GetParam().executable)
            permissions |= QFile::ExeOwner;
        ASSERT_TRUE(helper.setPermissions(permissions));
    }
    // A named local lasts through the call to problem(); an unnamed temporary would be gone by the
    // next statement.
    const test::ScopedEnvironment configured("QTWEBENGINEPROCESS_PATH", path.toLocal8Bit());
    const QString problem = WebEngineStart::problem();
    EXPECT_EQ(problem.isEmpty(), GetParam().canStart) << problem.toStdString();
    if (!GetParam().canStart) {
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Helpers, WebEngineStartHelper,
                         ::testing::Values(HelperCase { "Missing", false, false, false },
                                           HelperCase { "NotExecutable", true, false, false },
                                           HelperCase { "Executable", true, true, true }),
                         [](const ::testing::TestParamInfo<HelperCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
