#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One of today's spending records on the home screen.
struct TodaySpendingRow {
    QString key;          ///< the spending record's identity
    QString title;        ///< as typed
    QString sourceText;   ///< where it comes from: "из бюджета", "вне плана", "покупка", ...
    QString categoryText; ///< "· " and the budget's category, else the record's own
    QString amountText;   ///< "-" and the amount
    bool operator==(const TodaySpendingRow &) const = default;
};

/// Today's spending records, newest first.
class TodaySpendingModel : public RecordListModel<TodaySpendingRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< TodaySpendingRow::title
        SourceText,           ///< TodaySpendingRow::sourceText
        CategoryText,         ///< TodaySpendingRow::categoryText
        AmountText,           ///< TodaySpendingRow::amountText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const TodaySpendingRow &row, int role) const override;
};

} // namespace tarvelo
