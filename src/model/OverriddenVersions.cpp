/*
 * Holds the process-wide keeper of overridden versions and falls back to one that only logs, so
 * callers of shared() need no null check.
 */
#include "model/OverriddenVersions.h"

#include "platform/Logging.h"

namespace tarvelo {

namespace {

class NoKeeper final : public OverriddenVersions {
public:
    void keepOverridden(const QByteArray &) override
    {
        qCInfo(lcSync) << "no sync: the version a save went over is not kept";
    }
};

OverriddenVersions *installedKeeper = nullptr;

} // namespace

OverriddenVersions &OverriddenVersions::shared()
{
    // Static, so the returned reference stays valid after the call.
    static NoKeeper none;
    return installedKeeper ? *installedKeeper : none;
}

void OverriddenVersions::setShared(OverriddenVersions *keeper)
{
    installedKeeper = keeper;
}

} // namespace tarvelo
