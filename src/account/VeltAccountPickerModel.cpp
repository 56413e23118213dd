/*
 * Turns the service's saved accounts and current user into picker rows, and the user's taps into
 * signals. Rows are rebuilt whole whenever the accounts or the user id change. A removal takes two
 * steps: the account asked about is held as pending, then a confirmation sends it out or a cancel
 * drops it. Nothing is deleted from the store here; that is left to whoever receives the removal
 * request.
 */
#include "account/VeltAccountPickerModel.h"

#include "account/VeltAuthService.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

VeltAccountPickerModel::VeltAccountPickerModel(VeltAuthService *service, QObject *parent)
    : QObject(parent), m_service(service), m_accounts(new SavedAccountListModel(this))
{
    if (service) {
        connect(&service->accountStore(), &VeltAccountStore::accountsChanged, this, &VeltAccountPickerModel::recompute);
        connect(service, &VeltAuthService::userIDChanged, this, &VeltAccountPickerModel::recompute);
    }
    // The signals report only later changes, so the first rows are filled here; without a service
    // the list is set empty.
    recompute();
}

QString VeltAccountPickerModel::detailText(const SavedVeltAccount &account)
{
    return account.email.isEmpty() ? QStringLiteral("VeltID #") + account.id : textStart(account.email);
}

QString VeltAccountPickerModel::removalMessage() const
{
    if (!m_pendingRemoval)
        return {};
    return textStart(m_pendingRemoval->displayName)
        + QStringLiteral(" больше не будет в быстром выборе. Данные в облаке не удаляются.");
}

void VeltAccountPickerModel::recompute()
{
    std::vector<SavedAccountRow> rows;
    if (m_service) {
        const std::optional<QString> &current = m_service->userID();
        const QList<SavedVeltAccount> &saved = m_service->accountStore().accounts();
        rows.reserve(std::size_t(saved.size()));
        for (const SavedVeltAccount &account : saved)
            rows.push_back({ account.id, textStart(account.displayName), detailText(account),
                             account.avatarURL ? QVariant(*account.avatarURL) : QVariant(),
                             current && *current == account.id });
    }
    // The rows go in before the signal, because isEmpty reads the list's count when `changed`
    // makes bindings ask again. A pending removal is left as it was.
    m_accounts->setRows(std::move(rows));
    emit changed();
}

std::optional<SavedVeltAccount> VeltAccountPickerModel::savedAccount(const QString &id) const
{
    return m_service ? m_service->accountStore().account(id) : std::nullopt;
}

void VeltAccountPickerModel::select(const QString &key)
{
    // A key that is no longer saved selects nothing.
    if (const std::optional<SavedVeltAccount> account = savedAccount(key))
        emit selected(*account);
}

void VeltAccountPickerModel::addAccount()
{
    emit addAccountRequested();
}

void VeltAccountPickerModel::askToRemove(const QString &key)
{
    const std::optional<SavedVeltAccount> account = savedAccount(key);
    if (!account)
        return;
    // Held as a copy, so the message keeps its name if the list changes meanwhile; asking about
    // another account replaces it.
    m_pendingRemoval = account;
    emit changed();
}

void VeltAccountPickerModel::confirmRemoval(const QString &key)
{
    // The dialog closes (and so cancels) before it reports the choice: the account comes
    // from the list, by the id the dialog was opened for.
    std::optional<SavedVeltAccount> account = m_pendingRemoval && m_pendingRemoval->id == key ? m_pendingRemoval
                                                                                               : savedAccount(key);
    // Cleared before the request goes out, so its receivers already see no confirmation open;
    // `account` is a separate copy and survives the reset.
    m_pendingRemoval.reset();
    emit changed();
    if (account)
        emit removeRequested(*account);
}

void VeltAccountPickerModel::cancelRemoval()
{
    // A cancel with nothing pending, such as one after a confirmation, emits nothing.
    if (!m_pendingRemoval)
        return;
    m_pendingRemoval.reset();
    emit changed();
}

} // namespace tarvelo
