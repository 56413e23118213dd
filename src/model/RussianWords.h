#pragma once

#include <QDate>
#include <QString>

namespace tarvelo {

/// Fixed Russian word forms of our own, so that texts never depend on the machine's locale data.
class RussianWords {
public:
    /// The nouns that counted texts use.
    enum class Noun { year, month, day, hour };

    /// The form that goes with a count: 1 "год", 2 "года", 5 "лет", 11 "лет", 21 "год".
    static QString countForm(qint64 count, Noun noun);
    /// The count, a space and its form: "22 года", "0 дней".
    static QString counted(qint64 count, Noun noun);
    /// The abbreviated month name as a date shows it (1 = "янв.", 5 = "мая"); empty outside 1...12.
    static QString monthAbbreviation(int month);
    /// The full month name as a date shows it (1 = "января"); empty outside 1...12.
    static QString monthGenitive(int month);
    /// A day in the long date style: "5 марта 2026 г."; empty for an invalid date.
    static QString longDate(QDate date);
};

} // namespace tarvelo
