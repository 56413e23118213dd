#pragma once

#include "finance/plan/incomes-and-expenses/RecurringLabels.h"
#include "platform/store/Record.h"
#include "ui/screen/StoreViewModel.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class RecurringEditorViewModel;
class RecurringRowsModel;

/// What the incomes and the fixed-expenses lists share: the monthly total, the rows by day of
/// month, swipe delete and the one editor sheet at a time.
class RecurringListViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of IncomesViewModel and ExpensesViewModel")
    Q_MOC_INCLUDE("finance/plan/incomes-and-expenses/RecurringEditorViewModel.h")
    Q_MOC_INCLUDE("finance/plan/incomes-and-expenses/RecurringRowsModel.h")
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

    [[nodiscard]] RecurringListLabels labels() const { return m_labels; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] QString monthlyTotalText() const { return m_monthlyTotalText; }
    [[nodiscard]] RecurringRowsModel *rows() const { return m_rows; }
    [[nodiscard]] RecurringEditorViewModel *editor() const { return m_editor.get(); }

    /// Recomputes the total and every row from the store.
    Q_INVOKABLE void recompute() override = 0;
    /// Opens the editor for a new record; every call opens it afresh.
    Q_INVOKABLE void addNew();
    /// Opens the editor on a record (a row tap); nothing when it is gone.
    Q_INVOKABLE void edit(const QString &identity);
    /// Closes the sheet.
    Q_INVOKABLE void closeEditor();
    /// Deletes a record at once (swipe) and asks for a push.
    Q_INVOKABLE void remove(const QString &identity);

signals:
    void changed();
    void editorChanged();

protected:
    RecurringListViewModel(const ScreenEnvironment &env, RecordKind kind, RecurringListLabels labels,
                           QObject *parent);
    void leaveStore() override { closeEditor(); }
    /// A new editor for the record `identity` (empty: a new record).
    virtual RecurringEditorViewModel *makeEditor(const QString &identity) = 0;

    RecordKind m_kind;
    RecurringListLabels m_labels;
    RecurringRowsModel *m_rows;
    QString m_monthlyTotalText;
    SheetSlot<RecurringEditorViewModel> m_editor { this, &RecurringListViewModel::editorChanged };
};

} // namespace tarvelo
