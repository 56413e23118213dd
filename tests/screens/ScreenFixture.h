#pragma once

#include <QString>

namespace tarvelo {
class AppSettingsStore;
class ModelContext;
} // namespace tarvelo

namespace tarvelo::test {

/// Names longer than a row, as the fixture gives them to a job, an intimate type, a spending
/// category and a savings goal.
inline QString longJobName() { return QStringLiteral("Склад готовой продукции на Заречной улице"); }
inline QString longTypeName() { return QStringLiteral("Долгий вечер вдвоём после работы у камина"); }
inline QString longCategoryName() { return QStringLiteral("Подарки коллегам на праздники и дни рождения"); }
inline QString longGoalName() { return QStringLiteral("Новый ноутбук для учёбы и работы из дома"); }

/// Settings of a user past the welcome screen with a few choices made: a custom context
/// colour, a remembered tab, a hidden tab, a calendar that scrolls itself.
void fillFixtureSettings(AppSettingsStore &settings);
/// A few records of every kind the screens read, dated around a fixed day.
void fillFixtureStore(ModelContext &store);

} // namespace tarvelo::test
