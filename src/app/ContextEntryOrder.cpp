/*
 * Orders entries by creation time; equal times compare false both ways.
 */
#include "app/ContextEntryOrder.h"

#include "model/ContextEntry.h"

namespace tarvelo {

bool contextEntryCreatedBefore(const ContextEntry &a, const ContextEntry &b)
{
    return a.createdAt() < b.createdAt();
}

} // namespace tarvelo
