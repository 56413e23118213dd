#include "platform/FreedMemory.h"
#include "support/ResidentPeak.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace tarvelo {
namespace {

// A snapshot's worth made and freed on a thread, again and again (a pull's reply, a push's
// body), goes back to the system each time it is freed: left to the allocator, every one after
// the first stayed resident in that thread's arena.
TEST(FreedMemoryTest, LargeBlocksFreedOnAThreadGoBackEachTime)
{
    if (test::underAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer has an allocator of its own";
    handBackLargeBlocks();
    constexpr std::size_t size = std::size_t(24) << 20;
    const qint64 before = test::statusBytes("VmRSS:");
    std::vector<qint64> afterEach;
    std::thread worker([&afterEach] {
        for (int round = 0; round < 3; ++round) {
            auto *block = static_cast<char *>(std::malloc(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, round + 1, size);
            // Touched for real: nothing may leave out the block as unused.
            asm volatile("" : : "r"(block) : "memory");
            std::free(block);
            afterEach.push_back(test::statusBytes("VmRSS:"));
        }
    });
    worker.join();
    ASSERT_EQ(afterEach.size(), 3U);
    for (std::size_t round = 0; round < afterEach.size(); ++round)
        EXPECT_LT(afterEach[round] - before, qint64(size / 2)) << "round " << round;
}

} // namespace
} // namespace tarvelo
