#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One holiday of a day in the day sheet.
struct HolidayRow {
    QString key;   ///< the holiday's id
    QString emoji;
    QString title;
    bool linked = false; ///< already among the dates of that day (check mark instead of "В даты")
    bool operator==(const HolidayRow &) const = default;
};

/// The holidays of one day, in catalogue order.
class HolidayListModel : public RecordListModel<HolidayRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Emoji = FirstRowRole, ///< HolidayRow::emoji
        Title,                ///< HolidayRow::title
        Linked,               ///< HolidayRow::linked
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const HolidayRow &row, int role) const override
    {
        switch (Role(role)) {
        case Emoji: return row.emoji;
        case Title: return row.title;
        case Linked: return row.linked;
        }
        return {};
    }
};

} // namespace tarvelo
