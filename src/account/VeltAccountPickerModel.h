#pragma once

#include "account/SavedAccountListModel.h"
#include "account/SavedVeltAccount.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

class VeltAuthService;

/// Fixed texts of the account picker.
struct VeltAccountPickerLabels {
    Q_GADGET
    QML_VALUE_TYPE(veltAccountPickerLabels)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString empty MEMBER empty CONSTANT)
    Q_PROPERTY(QString current MEMBER current CONSTANT)
    Q_PROPERTY(QString addAccount MEMBER addAccount CONSTANT)
    Q_PROPERTY(QString removalTitle MEMBER removalTitle CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString heading = QStringLiteral("Выберите аккаунт");
    QString empty = QStringLiteral("Сохранённых аккаунтов пока нет");
    QString current = QStringLiteral("Текущий");
    QString addAccount = QStringLiteral("Войти в другой аккаунт");
    QString removalTitle = QStringLiteral("Удалить аккаунт из списка?");
    QString remove = QStringLiteral("Удалить");
};

/// The picker step of the sign-in sheet: the accounts saved on this device, the signed-in one
/// marked, each selectable and removable after a confirmation. It decides nothing about
/// signing in: a choice goes out as a signal, which the sheet answers.
class VeltAccountPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sign-in sheet makes the picker.")

    Q_PROPERTY(tarvelo::VeltAccountPickerLabels labels READ labels CONSTANT)
    /// The saved accounts, in the store's order.
    Q_PROPERTY(tarvelo::SavedAccountListModel *accounts READ accounts CONSTANT)
    /// No account is saved: "Сохранённых аккаунтов пока нет" instead of the rows.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// An account waits for the removal to be confirmed.
    Q_PROPERTY(bool confirmingRemoval READ confirmingRemoval NOTIFY changed)
    /// Id of the account waiting for the confirmation.
    Q_PROPERTY(QString removalKey READ removalKey NOTIFY changed)
    /// "<name> больше не будет в быстром выборе. Данные в облаке не удаляются."
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY changed)

public:
    /// Follows the service's saved accounts and signed-in user; null shows no account.
    explicit VeltAccountPickerModel(VeltAuthService *service, QObject *parent = nullptr);

    [[nodiscard]] VeltAccountPickerLabels labels() const { return {}; }
    [[nodiscard]] SavedAccountListModel *accounts() const { return m_accounts; }
    [[nodiscard]] bool isEmpty() const { return m_accounts->count() == 0; }
    [[nodiscard]] bool confirmingRemoval() const { return m_pendingRemoval.has_value(); }
    [[nodiscard]] QString removalKey() const { return m_pendingRemoval ? m_pendingRemoval->id : QString(); }
    [[nodiscard]] QString removalMessage() const;

    /// The second line of a saved account: its e-mail, or "VeltID #<id>" when it has none.
    [[nodiscard]] static QString detailText(const SavedVeltAccount &account);

    /// A row was tapped.
    Q_INVOKABLE void select(const QString &key);
    /// "Войти в другой аккаунт".
    Q_INVOKABLE void addAccount();
    /// The trash symbol of a row: the removal waits for a confirmation.
    Q_INVOKABLE void askToRemove(const QString &key);
    /// "Удалить" in the confirmation, for the account it was asked about.
    Q_INVOKABLE void confirmRemoval(const QString &key);
    /// "Отмена", or the confirmation closed any other way.
    Q_INVOKABLE void cancelRemoval();
    /// Re-reads the saved accounts and the signed-in user.
    void recompute();

signals:
    void changed();
    /// A row was tapped: the saved account (the first with that id).
    void selected(const tarvelo::SavedVeltAccount &account);
    void addAccountRequested();
    /// The removal of the account was confirmed.
    void removeRequested(const tarvelo::SavedVeltAccount &account);

private:
    [[nodiscard]] std::optional<SavedVeltAccount> savedAccount(const QString &id) const;

    QPointer<VeltAuthService> m_service;
    SavedAccountListModel *m_accounts;
    std::optional<SavedVeltAccount> m_pendingRemoval;
};

} // namespace tarvelo
