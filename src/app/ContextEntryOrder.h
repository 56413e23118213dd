#pragma once

namespace tarvelo {

class ContextEntry;

/// Whether entry `a` was created before entry `b`: the order that sorts entries oldest first.
bool contextEntryCreatedBefore(const ContextEntry &a, const ContextEntry &b);

} // namespace tarvelo
