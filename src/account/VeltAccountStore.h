#pragma once

#include "account/SavedVeltAccount.h"

#include <QList>
#include <QObject>

namespace tarvelo {

class Clock;
class Defaults;
class SecretStore;

/// The accounts that signed in on this device, most recently used first. The list is kept
/// under "veltSavedAccounts" with empty tokens; each account's token lives in the secret
/// store under its own key.
class VeltAccountStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("veltSavedAccounts");

    /// Loads the stored list at once, or on the release of a held start (see DeferredStart).
    VeltAccountStore(Defaults &defaults, SecretStore &secrets, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] const QList<SavedVeltAccount> &accounts() const { return m_accounts; }
    /// Replaces the list; observers hear of it only when it differs.
    void setAccounts(const QList<SavedVeltAccount> &accounts);

    /// Replaces the list with the stored one, newest first (equal times keep their stored
    /// order). An account that cannot be read is skipped and reported, and missing or
    /// unreadable data gives an empty list; the stored value is left alone.
    void load();
    /// Writes the list under storageKey, followed by the stored accounts that cannot be read.
    void save();
    /// Adds the account or refreshes the entry with its id (a nil avatar clears the stored
    /// one), marks it used now, keeps its token in the secret store, re-sorts and saves.
    void upsert(const QString &id, const QString &authToken, const QString &displayName, const QString &email,
                const std::optional<QString> &avatarURL);
    /// The first entry with this id.
    [[nodiscard]] std::optional<SavedVeltAccount> account(const QString &id) const;
    /// Removes every entry with this id and its token, then saves (also when none was there).
    void remove(const QString &id);

signals:
    void accountsChanged();

private:
    static void sortNewestFirst(QList<SavedVeltAccount> &accounts);

    Defaults &m_defaults;
    SecretStore &m_secrets;
    const Clock &m_clock;
    QList<SavedVeltAccount> m_accounts;
};

} // namespace tarvelo
