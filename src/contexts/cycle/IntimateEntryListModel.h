#pragma once

#include "ui/screen/RecordListModel.h"

#include <QDateTime>
#include <QList>

namespace tarvelo {

class Calendar;
class ContextEntry;
struct IntimateTypeItem;

/// One intimate entry as a list shows it.
struct IntimateEntryRow {
    QString key;      ///< the entry's identity
    QString whenText; ///< "5 мар., 14:30" in the month list, "14:30" in the day sheet
    QString typeName; ///< the start (textStart) of the type's name, or of its raw id once the type is gone
    QString noteText; ///< its start as typed (textStart; "· " before it in the month list); empty: no line
    bool operator==(const IntimateEntryRow &) const = default;

    /// A row of the home tab's month list.
    static IntimateEntryRow monthRow(const ContextEntry &entry, const QList<IntimateTypeItem> &types,
                                     const Calendar &calendar);
    /// A row of the day sheet.
    static IntimateEntryRow dayRow(const ContextEntry &entry, const QList<IntimateTypeItem> &types,
                                   const Calendar &calendar);
};

/// The entries of the displayed month, or of one day.
class IntimateEntryListModel : public RecordListModel<IntimateEntryRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        WhenText = FirstRowRole, ///< IntimateEntryRow::whenText
        TypeName,                ///< IntimateEntryRow::typeName
        NoteText,                ///< IntimateEntryRow::noteText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const IntimateEntryRow &row, int role) const override;
};

} // namespace tarvelo
