#pragma once

#include "platform/Decimal.h"

namespace tarvelo {

/// The value when above 0, else 0: remaining amounts never go negative.
inline Decimal positivePart(const Decimal &value)
{
    return value.signum() > 0 ? value : Decimal();
}

/// part / whole as a share clamped to 0...1; 0 when the whole is not above 0.
inline double progressShare(const Decimal &part, const Decimal &whole)
{
    if (whole.signum() <= 0)
        return 0.0;
    const double q = (part / whole).toDouble();
    return q <= 0 ? 0.0 : (q > 1 ? 1.0 : q);
}

} // namespace tarvelo
