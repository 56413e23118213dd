#pragma once

#include "platform/Calendar.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QString>

namespace tarvelo::test {

/// Fills the store from a fixture file of tests/fixtures/home, whose days are offsets from
/// the day of `now`. Returns false (and leaves a gtest failure) when the file cannot be read.
bool loadHomeFixture(const QString &name, ModelContext &store, const Calendar &calendar, const QDateTime &now);

} // namespace tarvelo::test
