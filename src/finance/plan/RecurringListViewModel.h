#pragma once

#include "finance/plan/RecurringLabels.h"
#include "platform/store/Record.h"
#include "ui/ScreenEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class LiveRefresh;
class RecurringEditorViewModel;
class RecurringRowsModel;

/// What the incomes and the fixed-expenses lists share: the monthly total, the rows by day of
/// month, swipe delete and the one editor sheet at a time.
class RecurringListViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of IncomesViewModel and ExpensesViewModel")
    Q_MOC_INCLUDE("finance/plan/RecurringEditorViewModel.h")
    Q_MOC_INCLUDE("finance/plan/RecurringRowsModel.h")
    /// The main store context (a ModelContext); the screen sets it once.
    Q_PROPERTY(QObject *modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    /// Fixed labels of the list.
    Q_PROPERTY(tarvelo::RecurringListLabels labels READ labels CONSTANT)
    /// There is no record at all: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// "В месяц": the monthly equivalents of the active records, formatted.
    Q_PROPERTY(QString monthlyTotalText READ monthlyTotalText NOTIFY changed)
    /// Every record, by day of month.
    Q_PROPERTY(RecurringRowsModel *rows READ rows CONSTANT)
    /// The open editor sheet, or null.
    Q_PROPERTY(RecurringEditorViewModel *editor READ editor NOTIFY editorChanged)

public:
    ~RecurringListViewModel() override;

    [[nodiscard]] QObject *modelContext() const;
    void setModelContext(QObject *context);
    [[nodiscard]] RecurringListLabels labels() const { return m_labels; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] QString monthlyTotalText() const { return m_monthlyTotalText; }
    [[nodiscard]] RecurringRowsModel *rows() const { return m_rows; }
    [[nodiscard]] RecurringEditorViewModel *editor() const { return m_editor; }

    /// Recomputes the total and every row from the store.
    Q_INVOKABLE virtual void recompute() = 0;
    /// Opens the editor for a new record; every call opens it afresh.
    Q_INVOKABLE void addNew();
    /// Opens the editor on a record (a row tap); nothing when it is gone.
    Q_INVOKABLE void edit(const QString &identity);
    /// Closes the sheet.
    Q_INVOKABLE void closeEditor();
    /// Deletes a record at once (swipe) and asks for a push.
    Q_INVOKABLE void remove(const QString &identity);

signals:
    void modelContextChanged();
    void changed();
    void editorChanged();

protected:
    RecurringListViewModel(const ScreenEnvironment &env, RecordKind kind, RecurringListLabels labels,
                           QObject *parent);
    /// Connects the live refresh and recomputes; the subclass's constructor calls it.
    void attach();
    /// A new editor for the record `identity` (empty: a new record).
    virtual RecurringEditorViewModel *makeEditor(const QString &identity) = 0;

    ScreenEnvironment m_env;
    RecordKind m_kind;
    RecurringListLabels m_labels;
    LiveRefresh *m_refresh = nullptr;
    RecurringRowsModel *m_rows;
    QString m_monthlyTotalText;
    QPointer<RecurringEditorViewModel> m_editor;
};

} // namespace tarvelo
