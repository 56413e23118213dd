#pragma once

#include "settings/WorkJobEditorModel.h"
#include "ui/screen/RecordListModel.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// A job or vacation row: its title, the line under or beside it and its colour.
struct WorkSettingsRow {
    QString key;   ///< the job's or vacation's id
    QString title; ///< the job's name; "🏖 Основная" for a vacation
    QString detail; ///< "РРВВ · За смену"; "5 мар. – 12 мар." for a vacation
    QColor color;   ///< the job's colour
    bool operator==(const WorkSettingsRow &) const = default;
};

/// The jobs or the vacations of the work settings.
class WorkSettingsRowListModel : public RecordListModel<WorkSettingsRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< WorkSettingsRow::title
        Detail,               ///< WorkSettingsRow::detail
        Color,                ///< WorkSettingsRow::color
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const WorkSettingsRow &row, int role) const override;
};

/// Fixed texts of the work sections.
struct WorkJobsLabels {
    Q_GADGET
    QML_VALUE_TYPE(workJobsLabels)
    Q_PROPERTY(QString jobsFooter MEMBER jobsFooter CONSTANT)
    Q_PROPERTY(QString addJob MEMBER addJob CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString jobsFooter = QStringLiteral("Новый график «с даты» не ломает прошлые сегменты. Календарь заполняется "
                                        "автоматически по графику. Отпуск добавляется на вкладке «Сегодня».");
    QString addJob = QStringLiteral("Добавить работу");
    QString remove = QStringLiteral("Удалить");
};

/// "Работы" and "Отпуска" of the work calendar's settings: the jobs with their editor, and the
/// stored vacations. The store is where a changed schedule replans the fill's marks.
class WorkJobsSectionModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::WorkJobsLabels labels READ labels CONSTANT)
    Q_PROPERTY(tarvelo::WorkSettingsRowListModel *jobs READ jobs CONSTANT)
    Q_PROPERTY(tarvelo::WorkSettingsRowListModel *vacations READ vacations CONSTANT)
    /// The open job editor, or null.
    Q_PROPERTY(tarvelo::WorkJobEditorModel *editor READ editor NOTIFY editorChanged)

public:
    explicit WorkJobsSectionModel(QObject *parent = nullptr);
    explicit WorkJobsSectionModel(const ScreenEnvironment &env, QObject *parent = nullptr);

    [[nodiscard]] WorkJobsLabels labels() const { return {}; }
    [[nodiscard]] WorkSettingsRowListModel *jobs() const { return m_jobs; }
    [[nodiscard]] WorkSettingsRowListModel *vacations() const { return m_vacations; }
    [[nodiscard]] WorkJobEditorModel *editor() const { return m_editor.get(); }

    /// Reads the settings again.
    void recompute() override;
    /// A job's row: its editor.
    Q_INVOKABLE void editJob(const QString &id);
    /// "Добавить работу": the editor on a new default job.
    Q_INVOKABLE void addJob();
    /// Deleting the last job leaves a new default job; the vacations stay.
    Q_INVOKABLE void removeJob(const QString &id);
    Q_INVOKABLE void removeVacation(const QString &id);
    Q_INVOKABLE void closeEditor() { m_editor.close(); }

signals:
    void editorChanged();

private:
    void leaveStore() override { m_editor.close(); }

    WorkSettingsRowListModel *m_jobs;
    WorkSettingsRowListModel *m_vacations;
    SheetSlot<WorkJobEditorModel> m_editor { this, &WorkJobsSectionModel::editorChanged };
};

} // namespace tarvelo
