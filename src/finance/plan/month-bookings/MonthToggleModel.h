#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One row of a list with a "this month" toggle (reserves, installments), as it is shown.
struct MonthToggleItem {
    QString key;             ///< the expense's or plan's identity
    QString title;           ///< as typed
    QString subtitle;        ///< "Платёж год · 12 000 ₽"; empty: no second line
    QString monthlyText;     ///< "2 000 ₽/мес"
    bool monthlyRed = false; ///< the monthly figure is money going out (red), else accent
    double progress = 0;     ///< 0...1
    bool progressDone = false; ///< the bar is green (fully paid)
    QString doneText;        ///< "Накоплено 0 ₽", "Выплачено 0 ₽"
    QString leftText;        ///< "Нужно 12 000 ₽", "Осталось 60 000 ₽"
    QString statusText;      ///< "○ — отложить 2 000 ₽", "Отложено в этом месяце"; may be empty
    bool statusDone = false; ///< the status line is green (this month is booked)
    QString termText;        ///< "12 мес.", "Завершено"; empty: none
    bool termDone = false;   ///< the term is green ("Завершено")
    bool booked = false;     ///< this month is booked: the toggle shows a green checkmark
    bool canToggle = false;  ///< the toggle can book or undo this month
    bool offersCustom = false; ///< the context menu offers another amount for this month
    bool operator==(const MonthToggleItem &) const = default;
};

/// The rows of a reserves or installments list, in list order.
class MonthToggleModel : public RecordListModel<MonthToggleItem> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< MonthToggleItem::title
        Subtitle,             ///< MonthToggleItem::subtitle
        MonthlyText,          ///< MonthToggleItem::monthlyText
        MonthlyRed,           ///< MonthToggleItem::monthlyRed
        Progress,             ///< MonthToggleItem::progress
        ProgressDone,         ///< MonthToggleItem::progressDone
        DoneText,             ///< MonthToggleItem::doneText
        LeftText,             ///< MonthToggleItem::leftText
        StatusText,           ///< MonthToggleItem::statusText
        StatusDone,           ///< MonthToggleItem::statusDone
        TermText,             ///< MonthToggleItem::termText
        TermDone,             ///< MonthToggleItem::termDone
        Booked,               ///< MonthToggleItem::booked
        CanToggle,            ///< MonthToggleItem::canToggle
        OffersCustom,         ///< MonthToggleItem::offersCustom
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const MonthToggleItem &row, int role) const override;
};

} // namespace tarvelo
