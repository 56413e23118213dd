/*
 * Keeps the list of signed-in accounts in memory and mirrors it to two places: the account details
 * go to the settings as JSON, the tokens to the secret store. Loading joins the two halves again
 * by account id. Changes made by id follow one path: copy the list, edit the copy, update the
 * secret store, publish through setAccounts(), then save().
 */
#include "account/VeltAccountStore.h"

#include "account/AccountLogging.h"
#include "account/SecretStore.h"
#include "model/settings/SettingForms.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/DeferredStart.h"

#include <QJsonValue>

#include <algorithm>
#include <optional>

namespace tarvelo {

namespace {

/// A stored account, read whole; its stored form never carries the token.
struct StoredAccount : settingsjson::Leaf {
    using Value = SavedVeltAccount;
    std::optional<SavedVeltAccount> read(const QJsonValue &json, int &) const
    {
        return SavedVeltAccount::fromStoredJson(json);
    }
    std::optional<QJsonValue> toJson(const SavedVeltAccount &account) const
    {
        return QJsonValue(account.toStoredJson());
    }
};

/// The list as stored: an account this build cannot read is skipped, reported and kept.
using StoredList = settingsjson::ListOf<StoredAccount>;

} // namespace

VeltAccountStore::VeltAccountStore(Defaults &defaults, SecretStore &secrets, const Clock &clock, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_secrets(secrets), m_clock(clock)
{
    // Each saved account's token is a keyring read: in the application, after the first frame.
    DeferredStart::run(this, [this] { load(); });
}

void VeltAccountStore::setAccounts(const QList<SavedVeltAccount> &accounts)
{
    if (accounts == m_accounts)
        return;
    // Assigned before the signal, so a directly connected slot that calls accounts() already sees
    // the new list.
    m_accounts = accounts;
    emit accountsChanged();
}

void VeltAccountStore::sortNewestFirst(QList<SavedVeltAccount> &accounts)
{
    // The comparison is strict, as std::stable_sort requires: times 3, 5, 5 become 5, 5, 3, with
    // the two fives in their earlier order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const SavedVeltAccount &a, const SavedVeltAccount &b) { return a.lastUsedAt > b.lastUsedAt; });
}

void VeltAccountStore::load()
{
    QList<SavedVeltAccount> accounts =
        settingform::readParts<StoredList>(m_defaults, storageKey).value_or(QList<SavedVeltAccount>());
    // An account whose token cannot be read stays in the list with an empty token.
    for (SavedVeltAccount &account : accounts)
        account.authToken = m_secrets.read(SecretStore::accountTokenKey(account.id)).value_or(QString());
    // Sorted before publishing, because the comparison in setAccounts() depends on order.
    sortNewestFirst(accounts);
    setAccounts(accounts);
}

void VeltAccountStore::save()
{
    settingform::writeParts<StoredList>(m_defaults, storageKey, m_accounts);
}

void VeltAccountStore::upsert(const QString &id, const QString &authToken, const QString &displayName,
                              const QString &email, const std::optional<QString> &avatarURL)
{
    const QDateTime now = m_clock.now();
    // Edited as a copy: changing m_accounts in place would leave setAccounts() no difference to
    // find, and no signal would go out.
    QList<SavedVeltAccount> accounts = m_accounts;
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const SavedVeltAccount &account) { return account.id == id; });
    if (found != accounts.end()) {
        found->authToken = authToken;
        found->displayName = displayName;
        found->email = email;
        found->avatarURL = avatarURL;
        found->lastUsedAt = now;
    } else {
        accounts.append({ id, authToken, displayName, email, avatarURL, now });
    }
    // A failed write does not stop the update: the account is still listed and saved.
    if (!m_secrets.write(SecretStore::accountTokenKey(id), authToken))
        qCWarning(lcAccount) << "the saved account's token could not be stored; it is kept for this run only";
    sortNewestFirst(accounts);
    setAccounts(accounts);
    // Comes after setAccounts(), since save() writes m_accounts.
    save();
}

std::optional<SavedVeltAccount> VeltAccountStore::account(const QString &id) const
{
    for (const SavedVeltAccount &account : m_accounts)
        if (account.id == id)
            return account;
    return std::nullopt;
}

void VeltAccountStore::remove(const QString &id)
{
    QList<SavedVeltAccount> accounts = m_accounts;
    accounts.removeIf([&](const SavedVeltAccount &account) { return account.id == id; });
    // Runs even when no entry matched, so a token left without its account is deleted too.
    if (!m_secrets.remove(SecretStore::accountTokenKey(id)))
        qCWarning(lcAccount) << "a removed account's token could not be deleted from the secret store";
    setAccounts(accounts);
    save();
}

} // namespace tarvelo
