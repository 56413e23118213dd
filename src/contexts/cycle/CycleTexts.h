#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tarvelo {

/// The texts of the cycle screen that depend on figures.
namespace CycleTexts {

/// The today card's headline from the days until the next cycle: "Цикл не настроен" without
/// them, "Менструация сегодня" at 0, else "До цикла 3 дня".
[[nodiscard]] QString todayHeadline(std::optional<int> daysLeft);
/// "Сегодня 5 марта".
[[nodiscard]] QString todayLine(QDate today);
/// "якорь: 5 мар."
[[nodiscard]] QString anchorCaption(QDate anchor);
/// "28 дн."
[[nodiscard]] QString lengthValue(int days);
/// The day and the full month name: "18 июня".
[[nodiscard]] QString dayAndMonth(QDate date);

} // namespace CycleTexts

} // namespace tarvelo
