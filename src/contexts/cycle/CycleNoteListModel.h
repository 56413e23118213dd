#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One note of a cycle day.
struct CycleNoteRow {
    QString key;  ///< the note entry's identity
    QString text; ///< the start of the note as stored (textStart), or "Заметка" when it is empty
    bool operator==(const CycleNoteRow &) const = default;
};

/// The notes of a cycle day, oldest first.
class CycleNoteListModel : public RecordListModel<CycleNoteRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cycle day sheet")
public:
    enum Role {
        Text = FirstRowRole, ///< CycleNoteRow::text
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const CycleNoteRow &row, int role) const override
    {
        switch (Role(role)) {
        case Text: return row.text;
        }
        return {};
    }
};

} // namespace tarvelo
