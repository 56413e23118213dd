/*
 * Checks when work handed to DeferredStart::run is carried out: at once with nothing held,
 * otherwise at release. Held state is reached through static calls, so it is shared by the tests
 * of one process. Each piece of work appends to a log, which shows order, omissions and repeats
 * together.
 */
#include "platform/DeferredStart.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo {
namespace {

using test::HeldStart;

TEST(DeferredStart, WithNothingHeldWorkRunsAtOnce)
{
    // A hold left over from an earlier test would fail here, before it could confuse the log
    // checks.
    ASSERT_FALSE(DeferredStart::held());
    QObject context;
    QStringList log;
    DeferredStart::run(&context, [&] { log << QStringLiteral("a"); });
    EXPECT_EQ(log, QStringList { QStringLiteral("a") });
    DeferredStart::release(); // nothing held: nothing happens
    EXPECT_EQ(log, QStringList { QStringLiteral("a") });
}

TEST(DeferredStart, HeldWorkRunsOnReleaseInOrderAndLaterWorkAtOnce)
{
    QObject context;
    QStringList log;
    {
        HeldStart held;
        DeferredStart::run(&context, [&] {
            log << QStringLiteral("a");
            // Work added while the held work runs is not held again.
            DeferredStart::run(&context, [&] { log << QStringLiteral("a2"); });
        });
        DeferredStart::run(&context, [&] { log << QStringLiteral("b"); });
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(DeferredStart::held());
        DeferredStart::release();
        // "a2" comes before "b" because it runs inside the call of "a"; queued behind the held
        // work, it would come last.
        EXPECT_EQ(log, (QStringList { QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("b") }));
        EXPECT_FALSE(DeferredStart::held());
    }
    DeferredStart::run(&context, [&] { log << QStringLiteral("c"); });
    EXPECT_EQ(log.last(), QStringLiteral("c"));
    DeferredStart::release(); // a second release runs nothing twice
    // Four entries: a, a2, b and c.
    EXPECT_EQ(log.size(), 4);
}

TEST(DeferredStart, WorkOfAContextGoneBeforeTheReleaseIsDropped)
{
    HeldStart held;
    QStringList log;
    auto gone = std::make_unique<QObject>();
    QObject kept;
    DeferredStart::run(gone.get(), [&] { log << QStringLiteral("gone"); });
    DeferredStart::run(&kept, [&] { log << QStringLiteral("kept"); });
    // Destroyed after its work was handed over, so only a check made later than run can drop it.
    gone.reset();
    DeferredStart::release();
    EXPECT_EQ(log, QStringList { QStringLiteral("kept") });
}

} // namespace
} // namespace tarvelo
