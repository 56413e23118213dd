#pragma once

#include <QDate>
#include <QString>

namespace tarvelo {

/// Fixed Russian word forms of our own, so that texts never depend on the machine's locale data.
namespace RussianWords {

/// The nouns that counted texts use.
enum class Noun { year, month, day, hour };

/// The form that goes with a count: 1 "год", 2 "года", 5 "лет", 11 "лет", 21 "год".
QString countForm(qint64 count, Noun noun);
/// The count, a space and its form: "22 года", "0 дней".
QString counted(qint64 count, Noun noun);
/// The abbreviated month name as a date shows it (1 = "янв.", 5 = "мая"); empty outside 1...12.
QString monthAbbreviation(int month);
/// The full month name as a date shows it (1 = "января"); empty outside 1...12.
QString monthGenitive(int month);
/// A day in the long date style: "5 марта 2026 г."; empty for an invalid date.
QString longDate(QDate date);

} // namespace RussianWords

} // namespace tarvelo
