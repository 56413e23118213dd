/*
 * Holds the process-wide scheduler as a plain pointer it does not own, and hands out a do-nothing
 * instance while that pointer is null.
 */
#include "model/PushScheduler.h"

namespace tarvelo {

namespace {

class NoPushScheduler final : public PushScheduler {
public:
    void schedulePush(ModelContext &) override {}
};

PushScheduler *installed = nullptr;

} // namespace

PushScheduler &PushScheduler::shared()
{
    static NoPushScheduler none;
    return installed ? *installed : none;
}

void PushScheduler::setShared(PushScheduler *scheduler)
{
    installed = scheduler;
}

} // namespace tarvelo
