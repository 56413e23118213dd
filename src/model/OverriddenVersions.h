#pragma once

#include <QByteArray>

namespace tarvelo {

/// Where a save made here keeps another member's version of a record it goes over (both
/// changed one field; this side's value wins), as a sync merge keeps the records it goes over.
///
/// The account service implements it; until one is installed the shared instance keeps nothing.
class OverriddenVersions {
public:
    virtual ~OverriddenVersions() = default;
    /// Keeps `snapshot`: snapshot bytes holding the records as the other member left them.
    /// Returns at once.
    virtual void keepOverridden(const QByteArray &snapshot) = 0;

    /// The process-wide keeper: the installed one, else one that keeps nothing.
    static OverriddenVersions &shared();
    /// Installs the process-wide keeper; null restores the one that keeps nothing. The caller
    /// keeps ownership and must outlive its installation.
    static void setShared(OverriddenVersions *keeper);
};

} // namespace tarvelo
