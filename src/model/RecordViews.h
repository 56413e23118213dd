#pragma once

#include <vector>

namespace tarvelo {

/// The records as the engine takes them: read-only pointers, in store order.
template <class T> std::vector<const T *> constView(const std::vector<T *> &records)
{
    return { records.begin(), records.end() };
}

/// The records whose `isActive()` holds, read-only, in store order.
template <class T> std::vector<const T *> activeOnly(const std::vector<T *> &records)
{
    std::vector<const T *> out;
    out.reserve(records.size());
    for (const T *record : records)
        if (record->isActive())
            out.push_back(record);
    return out;
}

} // namespace tarvelo
