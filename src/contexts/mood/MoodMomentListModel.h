#pragma once

#include "platform/Calendar.h"
#include "ui/screen/RecordListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class ContextEntry;

/// One mood moment as the home tab and the day sheet list it.
struct MoodMomentRow {
    QString key;      ///< the entry's identity
    QString emoji;    ///< the start of its value (textStart)
    QString timeText; ///< "14:05"
    QString title;    ///< "😄 14:05": the day sheet's row text
    QString note;     ///< the start of the user's note, as typed (textStart)
    bool operator==(const MoodMomentRow &) const = default;

    [[nodiscard]] static MoodMomentRow of(const ContextEntry &entry, const Calendar &calendar);
};

/// Mood moments in the order given.
class MoodMomentListModel : public RecordListModel<MoodMomentRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Emoji = FirstRowRole, ///< MoodMomentRow::emoji
        TimeText,             ///< MoodMomentRow::timeText
        Title,                ///< MoodMomentRow::title
        Note,                 ///< MoodMomentRow::note
        ShowsNote,            ///< the note is not empty
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

    /// Shows `moments` in their order.
    void setMoments(const std::vector<ContextEntry *> &moments, const Calendar &calendar);

protected:
    QVariant value(const MoodMomentRow &row, int role) const override;
};

} // namespace tarvelo
