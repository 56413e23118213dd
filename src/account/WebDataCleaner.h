#pragma once

#include <functional>

namespace tarvelo {

/// Removes the maker's sign-in cookies from the web view's data. The web view module installs
/// the real one when it loads; until then there is no sign-in web data, and clearing only
/// reports back.
class WebDataCleaner {
public:
    using Done = std::function<void()>;

    virtual ~WebDataCleaner() = default;

    /// Removes every cookie of the maker's domain; `done` (may be empty) runs on a later
    /// event-loop turn, also when there was nothing to remove. Never fails.
    virtual void clearCorvathCookies(Done done) = 0;

    /// The installed cleaner, else one that only reports back.
    [[nodiscard]] static WebDataCleaner &shared();
    /// Null goes back to the default. The caller keeps ownership.
    static void setShared(WebDataCleaner *cleaner);
};

} // namespace tarvelo
