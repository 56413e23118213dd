#pragma once

#include "platform/Decimal.h"

#include <QString>

#include <optional>

namespace tarvelo {

/// The amount a money editor reads from its text field, or none.
///
/// Spaces (also the no-break U+00A0 and U+202F) are ignored and "," counts as the decimal separator. What remains must be ASCII
/// digits with at most one separator, at least one digit, at most two digits after the
/// separator and at most twelve before it; anything else is no amount. 0 is an amount.
[[nodiscard]] std::optional<Decimal> parseTypedAmount(const QString &text);

/// The amount field of an editor opened for a stored record. While the field holds the text it
/// opened with, it reads as the stored amount itself, so that a save keeps what the text cannot
/// carry: more than two places (a yearly bill spread over months) or more digits than can be
/// typed (a figure from a backup). Once the user edits the text, the text alone counts.
///
///   m_amount = OpenedAmount(record->amount());  m_amountText = m_amount.text();
///   std::optional<Decimal> amount = m_amount.read(m_amountText);
class OpenedAmount {
public:
    /// A field of a new record: only the typed text counts.
    OpenedAmount() = default;
    /// A field opened with the stored amount, or empty for an absent one.
    explicit OpenedAmount(const std::optional<Decimal> &stored);

    /// The text the field opens with.
    [[nodiscard]] const QString &text() const { return m_text; }
    /// The stored amount while `typed` is the opening text, else what `typed` reads as.
    [[nodiscard]] std::optional<Decimal> read(const QString &typed) const;

private:
    bool m_opened = false;
    std::optional<Decimal> m_stored;
    QString m_text;
};

} // namespace tarvelo
