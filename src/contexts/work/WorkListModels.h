#pragma once

#include "ui/screen/RecordListModel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One quick mark button of the home tab.
struct WorkQuickMarkRow {
    QString key;   ///< the kind's raw value
    QString title; ///< "Дневная"
    bool highlighted = false;
    QColor background; ///< the kind's colour when highlighted
    bool whiteText = false; ///< highlighted on a solid colour (a faint gray keeps the label colour)
    bool operator==(const WorkQuickMarkRow &) const = default;
};

/// The quick marks "Дневная", "Ночная", "Выходной".
class WorkQuickMarkListModel : public RecordListModel<WorkQuickMarkRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< WorkQuickMarkRow::title
        Highlighted,          ///< WorkQuickMarkRow::highlighted
        Background,           ///< WorkQuickMarkRow::background
        WhiteText,            ///< WorkQuickMarkRow::whiteText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const WorkQuickMarkRow &row, int role) const override;
};

/// One vacation of the home tab's list.
struct WorkVacationRow {
    QString key;  ///< the vacation's id
    QString text; ///< "🌴 5 мар. – 12 мар."
    bool operator==(const WorkVacationRow &) const = default;
};

/// The current job's vacations by start.
class WorkVacationListModel : public RecordListModel<WorkVacationRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Text = FirstRowRole, ///< WorkVacationRow::text
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const WorkVacationRow &row, int role) const override;
};

/// One work task of the plan tab.
struct WorkTaskRow {
    QString key;   ///< the entry's identity
    QString title; ///< its start as stored (textStart)
    bool done = false;
    bool hasAssigned = false;
    QString assignedIso; ///< "yyyy-MM-dd" of the day as picked
    bool hasDeadline = false;
    QString deadlineIso;
    bool operator==(const WorkTaskRow &) const = default;
};

/// The work tasks, newest first.
class WorkTaskListModel : public RecordListModel<WorkTaskRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< WorkTaskRow::title
        Done,                 ///< WorkTaskRow::done
        HasAssigned,          ///< WorkTaskRow::hasAssigned
        AssignedIso,          ///< WorkTaskRow::assignedIso
        HasDeadline,          ///< WorkTaskRow::hasDeadline
        DeadlineIso,          ///< WorkTaskRow::deadlineIso
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const WorkTaskRow &row, int role) const override;
};

} // namespace tarvelo
