#pragma once

namespace tarvelo {

class ModelContext;

/// Where local writers ask for the household data to be uploaded after a change.
///
/// The account service implements it (debounced, only for a signed-in member allowed to
/// write); until that service is installed the shared instance does nothing.
class PushScheduler {
public:
    virtual ~PushScheduler() = default;
    /// Asks for a push of the whole store; returns at once and reports nothing back.
    virtual void schedulePush(ModelContext &context) = 0;

    /// The process-wide scheduler: the installed one, else one that does nothing.
    static PushScheduler &shared();
    /// Installs the process-wide scheduler; null restores the one that does nothing. The
    /// caller keeps ownership and must outlive its installation.
    static void setShared(PushScheduler *scheduler);
};

} // namespace tarvelo
