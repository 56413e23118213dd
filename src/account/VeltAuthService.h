#pragma once

#include "account/AccountResult.h"
#include "account/AccountService.h"
#include "account/VeltAccountStore.h"
#include "account/VeltApiClient.h"
#include "account/VeltHousehold.h"
#include "account/VeltMember.h"
#include "account/VeltReplies.h"
#include "account/VeltUser.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace tarvelo {

class AppSettingsStore;
class Clock;
class Defaults;
class NetworkMonitor;
class SecretStore;
class SyncCoordinator;

/// The VeltID account service: the session (user id and token), the signed-in profile, the
/// household and its members, and the sync bookkeeping.
///
/// The user id, the last sync date and the last known server version are kept in the
/// user-defaults store; the session token only in the secret store. Nothing is written there
/// by the setters: persistSession, recordSync and signOut do the writing. Everything runs on
/// the GUI thread.
class VeltAuthService final : public AccountService {
    Q_OBJECT
public:
    /// Restores the stored session; when both the token and the user id are there, the
    /// start-up restore is started on the next event-loop turn. While the start is held (see
    /// DeferredStart) the token is read, and the restore started, only on its release.
    VeltAuthService(Defaults &defaults, AppSettingsStore &settings, NetworkMonitor &network, SecretStore &secrets,
                    const Clock &clock, VeltEndpoints endpoints, VeltApiClient::Options options = {},
                    QObject *parent = nullptr);
    ~VeltAuthService() override;

    // --- State ---
    [[nodiscard]] const std::optional<VeltUser> &currentUser() const { return m_currentUser; }
    /// Notifies on every assignment.
    void setCurrentUser(const std::optional<VeltUser> &user);
    [[nodiscard]] const std::optional<VeltHousehold> &household() const { return m_household; }
    /// Notifies on every assignment.
    void setHousehold(const std::optional<VeltHousehold> &household);
    [[nodiscard]] const QList<VeltMember> &members() const { return m_members; }
    /// Notifies on every assignment.
    void setMembers(const QList<VeltMember> &members);
    [[nodiscard]] std::optional<QString> authToken() const override { return m_authToken; }
    void setAuthToken(const std::optional<QString> &token);
    [[nodiscard]] const std::optional<QString> &userID() const { return m_userID; }
    void setUserID(const std::optional<QString> &userID);
    [[nodiscard]] const std::optional<QDateTime> &lastSyncDate() const { return m_lastSyncDate; }
    void setLastSyncDate(const std::optional<QDateTime> &date);
    [[nodiscard]] qint64 cloudVersion() const { return m_cloudVersion; }
    void setCloudVersion(qint64 version);
    [[nodiscard]] QString syncStatus() const override { return m_syncStatus; }
    void setSyncStatus(const QString &status);
    [[nodiscard]] bool isHouseholdOwner() const { return m_isHouseholdOwner; }
    void setIsHouseholdOwner(bool owner);
    [[nodiscard]] const std::optional<QString> &householdLoadError() const { return m_householdLoadError; }
    void setHouseholdLoadError(const std::optional<QString> &error);

    /// The token, the user id and the profile are all there.
    [[nodiscard]] bool isSignedIn() const override;
    /// The stored session had a token and a user id, and the start-up restore was started.
    [[nodiscard]] bool startedRestore() const { return m_startedRestore; }

    /// The saved accounts of this device.
    [[nodiscard]] VeltAccountStore &accountStore() { return m_accountStore; }
    [[nodiscard]] VeltApiClient &client() { return m_client; }

    // --- Persistence ---
    /// Keeps the token in the secret store and the user id under "veltUserID"; a missing
    /// value removes its entry.
    void persistSession();
    /// Stamps the sync time, takes and stores the server version when one is given, and sets
    /// the status line.
    void recordSync(const std::optional<qint64> &version, const QString &status);
    /// Forgets the session, the profile, the household and the sync bookkeeping here and in
    /// the stores, and marks the app as having no session. Saved accounts and the automatic
    /// backup switch stay.
    void signOut();

    // --- App API ---
    /// One app-API request with the current session: fails as unauthorized, sending nothing,
    /// without a user id and a token. `replyCap` bounds the reply body.
    void request(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
                 VeltApiClient::BodyDone done, qint64 replyCap = VeltApiClient::smallReplyCap);
    /// The same request, handing back the reply whatever its status.
    void requestRaw(const QString &path, const QString &method, const std::optional<VeltApiClient::Body> &body,
                    VeltApiClient::RawDone done, qint64 replyCap = VeltApiClient::smallReplyCap);
    /// The same request with its body read by `read` off the window's thread, only the result
    /// reaching `done` (VeltApiClient::requestRead).
    template <class T>
    void requestRead(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
                     std::function<AccountResult<T>(QByteArray body)> read,
                     std::function<void(const AccountResult<T> &result)> done, qint64 replyCap,
                     VeltApiClient::Look look = {})
    {
        m_client.requestRead<T>(path, method, body, m_userID, m_authToken, replyCap, std::move(read), std::move(done),
                                std::move(look));
    }
    [[nodiscard]] static std::optional<AccountError> checkOperationReply(const QByteArray &body)
    {
        return VeltApiClient::checkOperationReply(body);
    }
    [[nodiscard]] static VeltAPIError cloudError(const AccountError &error) { return VeltApiClient::cloudError(error); }
    /// The app's user from an accounts-API record.
    [[nodiscard]] VeltUser makeUser(const VeltMeUser &record) const;
    /// An avatar address made absolute against the maker's web origin.
    [[nodiscard]] std::optional<QString> normalizedAvatarURL(const std::optional<QString> &avatar) const;

    // --- Session generation ---
    /// Moves on whenever the user id or the token changes (sign-in, account switch,
    /// sign-out). A reply whose operation started under another generation applies nothing.
    [[nodiscard]] quint64 sessionGeneration() const { return m_sessionGeneration; }

    // --- Session ---
    using UserDone = std::function<void(const AccountResult<VeltUser> &result)>;
    /// The session check of the stored pair: "auth/me", then "users/<id>". Fails as
    /// unauthorized, sending nothing, without a stored pair.
    void validateSession(UserDone done);
    /// The session check of a given pair, applying nothing.
    void checkSession(const QString &userID, const QString &authToken, UserDone done);
    /// Signs in with a pair captured by the web sign-in. The pair is checked before it is taken:
    /// a failure leaves the previous session as it was, in memory and in storage.
    void signIn(const QString &userID, const QString &authToken, AccountDone done);
    /// Switches to a saved account; offline it is taken as saved without any request.
    void switchAccount(const SavedVeltAccount &account, AccountDone done);
    /// Re-reads the signed-in profile; any failure is ignored.
    void refreshProfile(std::function<void()> done);
    /// The saved account with the stored id, or one made up from the settings (never stored).
    [[nodiscard]] SavedVeltAccount cachedAccount(const QString &userID, const QString &authToken) const;
    /// Takes a saved account as the profile without asking the server.
    void applyCachedAccount(const SavedVeltAccount &account);
    /// Asks whoever owns the sign-in web data to clear the maker's cookies; nobody waits.
    void clearWebDataTask();

    // --- Household ---
    /// Loads the household: GET "household", applied when it still belongs to this session.
    void loadHousehold(AccountDone done);
    /// A household load of this session succeeded: the current user's rights are known.
    [[nodiscard]] bool householdLoaded() const { return m_householdLoaded; }
    /// Takes a household reply into `household`, `members` and `isHouseholdOwner`, and lowers
    /// the known server version when the reply's snapshot version is smaller.
    void applyHouseholdReply(const QJsonObject &reply);
    /// One element of "members", read leniently.
    [[nodiscard]] static VeltMember parseMember(const QJsonObject &member);
    /// The name a member is shown by: its display name, its invited e-mail, its user id, or
    /// "Участник".
    [[nodiscard]] static QString memberDisplayName(const QJsonValue &displayName,
                                                   const std::optional<QString> &invitedEmail, const QString &userID);
    /// Whether `id`, trimmed, names the signed-in user.
    [[nodiscard]] bool isCurrentUser(const std::optional<QString> &id) const;
    /// The owner rule of every owner-only action.
    [[nodiscard]] bool canManageHousehold() const;
    [[nodiscard]] bool currentUserCanAdd() const;
    [[nodiscard]] bool currentUserCanEdit() const;
    [[nodiscard]] bool currentUserCanDelete() const;
    /// Signed in with at least one of the three rights: the household data may be pushed.
    [[nodiscard]] bool mayWriteHouseholdData() const;
    /// Invites an address (sent trimmed) with the rights it will have; owner only.
    void inviteMember(const QString &email, bool canAdd, bool canEdit, bool canDelete, AccountDone done);
    /// Changes a member's three rights (PATCH "household/members/<id>"), then reloads; owner only.
    void updateMemberRights(const QString &memberId, bool canAdd, bool canEdit, bool canDelete, AccountDone done);
    /// Removes a member, then reloads; owner only.
    void removeMember(const QString &memberId, AccountDone done);
    /// Leaves the household (the owner dissolves it) and forgets it here.
    void leaveHousehold(AccountDone done);

    // --- Sync ---
    /// The household sync: pulls, pushes and their one serial queue.
    [[nodiscard]] SyncCoordinator &sync() { return *m_sync; }
    /// Pushes the store now, putting local data back over a newer server version.
    void syncNow(ModelContext &context, AccountDone done);
    /// The first pull of a newly signed-in account: the server's snapshot replaces the store.
    void firstPull(ModelContext &context, AccountDone done);

    // --- AccountService ---
    void pullSnapshot(ModelContext &context, bool automatic, PullDone done) override;
    void revalidateSession(std::function<void()> done) override;
    void schedulePush(ModelContext &context) override;
    void keepOverridden(const QByteArray &snapshot) override;

signals:
    void currentUserChanged();
    void householdChanged();
    void membersChanged();
    void userIDChanged();
    void lastSyncDateChanged();
    void cloudVersionChanged();
    void isHouseholdOwnerChanged();
    void householdLoadErrorChanged();
    /// A household load of this session was applied.
    void householdLoadSucceeded();
    /// The maker's sign-in cookies should go (after an automatic sign-out).
    void webDataClearRequested();

private:
    /// Reads the stored token and, with a stored user id, starts the restore on the next turn.
    void loadStoredSession();
    /// The start-up restore of a stored session.
    void restoreSession();
    /// Takes a checked profile of a new or switched session: the pair, the profile, the settings,
    /// the saved account, then the household load.
    void applySignedIn(const QString &userID, const QString &authToken, const VeltUser &user, AccountDone done);
    /// Forgets the previous account's household and sync bookkeeping when the user changes.
    void resetForUserChange(const QString &userID);
    /// Calls `done` on a later turn with `error`.
    void failLater(AccountDone done, const AccountError &error);
    /// The member entry of the signed-in user, first in list order.
    [[nodiscard]] const VeltMember *currentMember() const;
    /// Sends an owner operation, checks its reply and reloads the household.
    void operationThenReload(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
                             AccountDone done, std::function<void()> afterReload = {});

    Defaults &m_defaults;
    AppSettingsStore &m_settings;
    NetworkMonitor &m_network;
    SecretStore &m_secrets;
    const Clock &m_clock;
    VeltApiClient m_client;
    VeltAccountStore m_accountStore;
    std::unique_ptr<SyncCoordinator> m_sync;

    std::optional<VeltUser> m_currentUser;
    std::optional<VeltHousehold> m_household;
    QList<VeltMember> m_members;
    std::optional<QString> m_authToken;
    std::optional<QString> m_userID;
    std::optional<QDateTime> m_lastSyncDate;
    qint64 m_cloudVersion = 0;
    QString m_syncStatus;
    bool m_isHouseholdOwner = false;
    std::optional<QString> m_householdLoadError;
    bool m_startedRestore = false;
    quint64 m_sessionGeneration = 0;
    bool m_householdLoaded = false;
    /// Moves on at each sign-in, switch and sign-out: only the latest one may apply.
    quint64 m_sessionAttempt = 0;
};

} // namespace tarvelo
