#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>

namespace tarvelo {

/// One chip of the plan tab: a section of the user's order.
struct PlanSectionRow {
    QString key;      ///< the section's raw value ("incomes", ...)
    QString label;    ///< "Доходы", "Накопл.", ...
    bool selected = false;
    bool operator==(const PlanSectionRow &) const = default;
};

/// The chips of the plan tab, in the user's section order.
class PlanSectionsModel : public RecordListModel<PlanSectionRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Label = FirstRowRole, ///< PlanSectionRow::label
        Selected,             ///< PlanSectionRow::selected
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const PlanSectionRow &row, int role) const override;
};

} // namespace tarvelo
