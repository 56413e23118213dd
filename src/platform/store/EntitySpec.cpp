/*
 * Finds record classes and their fields by exact, case-sensitive name in a linear scan; an unknown
 * name gives null or -1.
 */
#include "platform/store/EntitySpec.h"

namespace tarvelo {

const EntitySpec *Schema::entity(const QString &className) const
{
    for (const EntitySpec *e : entities)
        if (e->className == className)
            return e;
    return nullptr;
}

int EntitySpec::fieldIndex(const QString &name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace tarvelo
