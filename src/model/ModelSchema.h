#pragma once

#include "platform/store/EntitySpec.h"

namespace tarvelo {

/// The store schema: version 1.0.0 and the eleven record classes in their fixed order.
const Schema &modelSchema();

} // namespace tarvelo
