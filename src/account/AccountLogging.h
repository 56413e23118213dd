#pragma once

#include <QLoggingCategory>

namespace tarvelo {

/// The account subsystem's log: requests by method, path and status, backends chosen,
/// failures; never a token, a cookie or a reply body.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)

} // namespace tarvelo
