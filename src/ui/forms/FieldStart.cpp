/*
 * Both directions compare against the same textStart(stored), so an untouched field goes out
 * shortened and comes back whole.
 */
#include "ui/forms/FieldStart.h"

#include "ui/screen/TextStart.h"

namespace tarvelo {

QString fieldText(const QString &value, const QString &stored)
{
    return value == stored ? textStart(stored) : value;
}

QString fieldValue(const QString &typed, const QString &stored)
{
    return typed == textStart(stored) ? stored : typed;
}

} // namespace tarvelo
