#pragma once

#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/SheetSlot.h"

#include <QDate>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AddOneTimeTransactionViewModel;
class DayEntriesModel;
class LiveRefresh;
class SpendTodayViewModel;

/// The sheet of one calendar day: its spending, its one-time transactions and its planned
/// incomes and fixed expenses, each row opening its editor; spending and one-time rows can
/// be swiped away.
class DayDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the calendar")
    Q_MOC_INCLUDE("finance/home/DayEntriesModel.h")
    Q_MOC_INCLUDE("finance/home/SpendTodayViewModel.h")
    Q_MOC_INCLUDE("finance/home/AddOneTimeTransactionViewModel.h")
    /// The day in the long style: "5 марта 2026 г.".
    Q_PROPERTY(QString titleText READ titleText CONSTANT)
    /// "Закрыть".
    Q_PROPERTY(QString closeText READ closeText CONSTANT)
    /// "Траты — нажми, чтобы изменить".
    Q_PROPERTY(QString spendingHeader READ spendingHeader CONSTANT)
    /// "Разовые — нажми, чтобы изменить".
    Q_PROPERTY(QString oneTimeHeader READ oneTimeHeader CONSTANT)
    /// "Из Плана — нажми, чтобы изменить".
    Q_PROPERTY(QString plannedHeader READ plannedHeader CONSTANT)
    /// The groups' names, the titles of the sheets of all their rows: "Траты", "Разовые",
    /// "Из Плана".
    Q_PROPERTY(QString spendingTitle READ spendingTitle CONSTANT)
    Q_PROPERTY(QString oneTimeTitle READ oneTimeTitle CONSTANT)
    Q_PROPERTY(QString plannedTitle READ plannedTitle CONSTANT)
    /// "Пустой день".
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    /// "Добавь разовую операцию кнопкой +".
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    /// The day's spending records, installment payments among them, oldest first; one-time
    /// mirrors (their transactions are listed) and reserve contributions left out.
    Q_PROPERTY(DayEntriesModel *spending READ spending CONSTANT)
    /// The day's one-time transactions, oldest first.
    Q_PROPERTY(DayEntriesModel *oneTime READ oneTime CONSTANT)
    /// The day's due incomes, then fixed expenses.
    Q_PROPERTY(DayEntriesModel *planned READ planned CONSTANT)
    /// All three groups are empty.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The open quick spending editor; null while none is open.
    Q_PROPERTY(SpendTodayViewModel *spendEditor READ spendEditor NOTIFY editorChanged)
    /// The open one-time editor; null while none is open.
    Q_PROPERTY(AddOneTimeTransactionViewModel *oneTimeEditor READ oneTimeEditor NOTIFY editorChanged)
public:
    DayDetailViewModel(const ScreenEnvironment &env, QDate day, QObject *parent = nullptr);
    ~DayDetailViewModel() override;

    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] static QString closeText() { return QStringLiteral("Закрыть"); }
    [[nodiscard]] static QString spendingHeader() { return QStringLiteral("Траты — нажми, чтобы изменить"); }
    [[nodiscard]] static QString oneTimeHeader() { return QStringLiteral("Разовые — нажми, чтобы изменить"); }
    [[nodiscard]] static QString plannedHeader() { return QStringLiteral("Из Плана — нажми, чтобы изменить"); }
    [[nodiscard]] static QString spendingTitle() { return QStringLiteral("Траты"); }
    [[nodiscard]] static QString oneTimeTitle() { return QStringLiteral("Разовые"); }
    [[nodiscard]] static QString plannedTitle() { return QStringLiteral("Из Плана"); }
    [[nodiscard]] static QString emptyTitle() { return QStringLiteral("Пустой день"); }
    [[nodiscard]] static QString emptyDescription() { return QStringLiteral("Добавь разовую операцию кнопкой +"); }

    [[nodiscard]] DayEntriesModel *spending() const { return m_spending; }
    [[nodiscard]] DayEntriesModel *oneTime() const { return m_oneTime; }
    [[nodiscard]] DayEntriesModel *planned() const { return m_planned; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] SpendTodayViewModel *spendEditor() const;
    [[nodiscard]] AddOneTimeTransactionViewModel *oneTimeEditor() const;

    /// Recomputes the three groups from the store.
    Q_INVOKABLE void recompute();
    /// Opens the one-time editor for a new transaction on this day.
    Q_INVOKABLE void addOneTime();
    /// Opens the quick spending editor on a spending record of the day.
    Q_INVOKABLE void editSpending(const QString &identity);
    /// Opens the one-time editor on a transaction of the day.
    Q_INVOKABLE void editOneTime(const QString &identity);
    /// Opens the record behind a planned row in its editor: reports it through
    /// `plannedRecordOpened`; nothing when the record is gone.
    Q_INVOKABLE void openPlanned(const QString &eventId);
    /// Deletes a spending record with its links (swipe).
    Q_INVOKABLE void deleteSpending(const QString &identity);
    /// Deletes a one-time transaction and its mirror (swipe).
    Q_INVOKABLE void deleteOneTime(const QString &identity);
    /// Closes the open editor.
    Q_INVOKABLE void closeEditor();
    /// Closes the sheet.
    Q_INVOKABLE void close();

signals:
    void changed();
    void editorChanged();
    void closeRequested();
    /// A planned row asks for the editor of its record: `kind` "income" or "expense".
    void plannedRecordOpened(const QString &kind, const QString &identity);

private:
    [[nodiscard]] QDateTime dayStart() const;

    ScreenEnvironment m_env;
    QDate m_day;
    LiveRefresh *m_refresh = nullptr;
    DayEntriesModel *m_spending;
    DayEntriesModel *m_oneTime;
    DayEntriesModel *m_planned;
    /// Planned row key -> (entity kind, entity identity).
    std::vector<std::pair<QString, std::pair<QString, QString>>> m_plannedLinks;
    SheetSlot<QObject> m_editor { this, &DayDetailViewModel::editorChanged }; ///< either editor
};

} // namespace tarvelo
