/*
 * Supplies the process-wide clock as one shared object without state, created on first use.
 */
#include "platform/Clock.h"

namespace tarvelo {

namespace {
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
} // namespace

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}

} // namespace tarvelo
