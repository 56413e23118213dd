#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tarvelo::test {

/// How long a guarded call may take before its test gives up on it: far past what any of
/// them takes on a loaded machine, and far short of ctest's own timeout.
inline constexpr std::chrono::seconds blockingCallLimit { 20 };

/// What `returnsWithin` hands back for a call of result `Result`: the result, or true for none.
template <class Result>
using ReturnedValue = std::conditional_t<std::is_void_v<Result>, bool, Result>;

/// Runs `call` on a thread of its own and waits for it at most `limit`: a call that blocks (a
/// fifo opened the usual way waits for a writer for good) fails its test in seconds instead of
/// holding the whole program until ctest kills it. Hands back the call's result (true for a
/// call without one), or none when it had not returned by then: the test has failed, and the
/// thread is left where it blocks. `call` must therefore own what it uses: capture by value,
/// and make and end on that thread the objects it works on (a Qt thread: their timers may start).
template <class Call>
std::optional<ReturnedValue<std::invoke_result_t<Call>>> returnsWithin(Call call,
                                                                      std::chrono::seconds limit = blockingCallLimit)
{
    using Result = std::invoke_result_t<Call>;
    auto returned = std::make_shared<std::optional<ReturnedValue<Result>>>();
    QThread *thread = QThread::create([returned, call = std::move(call)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            call();
            returned->emplace(true);
        } else {
            returned->emplace(call());
        }
    });
    thread->start();
    if (!thread->wait(QDeadlineTimer(limit))) {
        // A thread may not be destroyed while it runs: this one is left to the end of the program.
        ADD_FAILURE() << "the call had not returned after " << limit.count() << " s: it blocks";
        return std::nullopt;
    }
    delete thread;
    return std::move(*returned);
}

} // namespace tarvelo::test
