#pragma once

#include "platform/Decimal.h"

#include <QString>

namespace tarvelo {

/// The sum of one category's amounts.
struct CategoryTotal {
    QString category;
    Decimal amount;
    bool isIncome = false;

    /// Row identity: "true-<category>" or "false-<category>".
    [[nodiscard]] QString id() const
    {
        return (isIncome ? QStringLiteral("true-") : QStringLiteral("false-")) + category;
    }
    friend bool operator==(const CategoryTotal &, const CategoryTotal &) = default;
};

} // namespace tarvelo
