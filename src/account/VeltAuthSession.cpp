/*
 * Checks a user id and token against the VeltID server and turns the answer into the service's
 * signed-in state, settings and saved-account list. Restoring, revalidating, refreshing and online
 * sign-ins all go through checkSession, which asks two endpoints in turn and yields a user or an
 * error. Replies arrive later, so callers note the session counters before asking and compare them
 * afterwards; a mismatch means the reply belongs to a session that is no longer current. During a
 * restore or revalidation an unauthorized answer signs the user out, while a restore meets other
 * failures with the cached account.
 */
#include "account/AccountLogging.h"
#include "account/SyncCoordinator.h"
#include "account/VeltAuthService.h"
#include "account/WebDataCleaner.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"

#include <QPointer>

namespace tarvelo {

namespace {

QString connectedText()
{
    return QStringLiteral("VeltID подключён");
}

QString offlineProfileText()
{
    return QStringLiteral("Офлайн — профиль сохранён");
}

// An error that holds no VeltAPIError gives a null pointer here and counts as not unauthorized.
// Restore and revalidation sign the user out on true, so errors of other kinds have to come out
// false.
bool isUnauthorized(const AccountError &error)
{
    const VeltAPIError *api = apiError(error);
    return api && api->kind() == VeltAPIError::Kind::Unauthorized;
}

} // namespace

void VeltAuthService::validateSession(UserDone done)
{
    // Without a full pair there is nothing to send. The error is queued instead of delivered at
    // once, so the caller's code after this call still runs before its callback does.
    if (!m_userID || !m_authToken) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { if (done) done(VeltAPIError::unauthorized()); }, Qt::QueuedConnection);
        return;
    }
    checkSession(*m_userID, *m_authToken, std::move(done));
}

// Takes the pair as arguments rather than from the members, so that signIn can test an account
// before it replaces the current one. The callback is called without a null test and must
// therefore be callable. It is not called at all when the service is destroyed before a reply
// arrives.
void VeltAuthService::checkSession(const QString &userID, const QString &authToken, UserDone done)
{
    QPointer<VeltAuthService> self(this);
    const QUrl me = m_client.accountsURL(QStringLiteral("auth/me"));
    m_client.send(
        me, QStringLiteral("GET"), std::nullopt, userID, authToken, VeltApiClient::smallReplyCap,
        [self, userID, authToken, done = std::move(done)](const AccountResult<VeltApiClient::RawReply> &me) mutable {
            if (!self)
                return;
            if (!me)
                return done(me.error());
            const int status = me.value().status;
            // 401 and 403 become the unauthorized kind, on which a restore signs out. A 500
            // becomes a server error instead, which leaves the session in place.
            if (status == 401 || status == 403)
                return done(VeltAPIError::unauthorized());
            if (status != 200)
                return done(VeltAPIError::server(QStringLiteral("Не удалось проверить сессию (%1)").arg(status)));
            // The profile is requested only once auth/me has accepted the pair. Both requests use
            // the captured copies, so a change of the members in between cannot mix two accounts.
            const QUrl profile = self->m_client.accountsURL(QStringLiteral("users/") + VeltApiClient::pathSegment(userID));
            self->m_client.send(
                profile, QStringLiteral("GET"), std::nullopt, userID, authToken, VeltApiClient::smallReplyCap,
                [self, userID, done = std::move(done)](const AccountResult<VeltApiClient::RawReply> &reply) {
                    if (!self)
                        return;
                    if (!reply)
                        return done(reply.error());
                    const int status = reply.value().status;
                    if (status == 401 || status == 403)
                        return done(VeltAPIError::unauthorized());
                    if (status != 200)
                        return done(VeltAPIError::server(QStringLiteral("Не удалось загрузить профиль")));
                    const AccountResult<VeltUserResponse> decoded = VeltUserResponse::decode(reply.value().body);
                    if (!decoded)
                        return done(decoded.error());
                    // The numeric id is compared as decimal text with the trimmed user id: 42
                    // matches " 42 " but not "042". A mismatch is a server error, not an
                    // unauthorized one, so a restore then keeps the cached account.
                    const VeltUserResponse &response = decoded.value();
                    // A profile of another account than the one asked for is no profile of this session.
                    if (response.success != true || !response.user
                        || QString::number(response.user->id) != userID.trimmed())
                        return done(VeltAPIError::server(QStringLiteral("Профиль не найден")));
                    done(self->makeUser(*response.user));
                });
        });
}

SavedVeltAccount VeltAuthService::cachedAccount(const QString &userID, const QString &authToken) const
{
    // A stored record wins as a whole, including its own token; the authToken argument only goes
    // into the record built below when the store has none for this id.
    if (std::optional<SavedVeltAccount> saved = m_accountStore.account(userID))
        return *saved;
    const QString name = m_settings.account().userName().value_or(QStringLiteral("VeltID"));
    return SavedVeltAccount { userID, authToken, name, QString(), std::nullopt, m_clock.now() };
}

void VeltAuthService::applyCachedAccount(const SavedVeltAccount &account)
{
    // The comparison must come before setUserID, after which the two ids would be equal and the
    // previous account's household and sync state would stay.
    if (m_userID != account.id)
        resetForUserChange(account.id);
    setUserID(account.id);
    setAuthToken(account.authToken);
    setCurrentUser(VeltUser { account.id, account.email, account.displayName, account.avatarURL });
    persistSession();
    m_settings.account().setUserID(account.id);
    m_settings.account().setUserName(account.displayName);
    m_settings.account().setVeltSessionActive(true);
    setSyncStatus(offlineProfileText());
}

void VeltAuthService::clearWebDataTask()
{
    // Queued on the service, so the signal and the cookie removal happen after the caller has
    // finished its sign-out, and are dropped if the service is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit webDataClearRequested();
            WebDataCleaner::shared().clearCorvathCookies({});
        },
        Qt::QueuedConnection);
}

void VeltAuthService::restoreSession()
{
    if (!m_userID || !m_authToken)
        return; // signed out before the restore began
    const QString userID = *m_userID;
    const QString token = *m_authToken;
    // The fallback is built before the request and travels with the callback, so a failed check
    // restores the account as it was when the check began.
    const SavedVeltAccount cached = cachedAccount(userID, token);
    if (!m_network.isOnline()) {
        applyCachedAccount(cached);
        return;
    }
    // Both counters are needed: signIn and an offline switchAccount raise the attempt at once,
    // before any change of the session generation has to show.
    const quint64 generation = m_sessionGeneration;
    const quint64 attempt = m_sessionAttempt;
    QPointer<VeltAuthService> self(this);
    validateSession([self, generation, attempt, userID, token, cached](const AccountResult<VeltUser> &result) {
        if (!self)
            return;
        if (self->m_sessionGeneration != generation || self->m_sessionAttempt != attempt) {
            qCDebug(lcAccount) << "session check dropped: the session changed meanwhile";
            return;
        }
        if (!result) {
            // A 401 ends in signOut and the removal of web data. A 503 gives a server error, so
            // the cached account is applied and the user stays signed in with the offline status
            // text.
            if (isUnauthorized(result.error())) {
                self->signOut();
                self->clearWebDataTask();
            } else {
                self->applyCachedAccount(cached);
            }
            return;
        }
        const VeltUser &user = result.value();
        self->setCurrentUser(user);
        self->setSyncStatus(connectedText());
        self->m_settings.account().setUserID(userID);
        self->m_settings.account().setUserName(user.displayName);
        self->m_settings.account().setVeltSessionActive(true);
        // An account already in the store is left as it is; only a missing one is added, with the
        // token that has just been accepted.
        if (!self->m_accountStore.account(userID))
            self->m_accountStore.upsert(user.id, token, user.displayName, user.email, user.avatarURL);
        // Noted for the household reply, which comes later still: its error is shown only if the
        // session is the same by then.
        const quint64 loadGeneration = self->m_sessionGeneration;
        self->loadHousehold([self, loadGeneration](const std::optional<AccountError> &error) {
            if (self && error && self->m_sessionGeneration == loadGeneration)
                self->setHouseholdLoadError(errorText(*error));
        });
    });
}

void VeltAuthService::signIn(const QString &userID, const QString &authToken, AccountDone done)
{
    // Raising the attempt makes earlier sign-ins and running restore or revalidation checks stale.
    // If the attempt was 4 when a restore began, it is 5 now and the restore drops its reply.
    const quint64 attempt = ++m_sessionAttempt;
    const quint64 generation = m_sessionGeneration;
    QPointer<VeltAuthService> self(this);
    checkSession(userID, authToken,
                 [self, attempt, generation, userID, authToken, done = std::move(done)](
                     const AccountResult<VeltUser> &result) mutable {
                     if (!self)
                         return;
                     if (self->m_sessionAttempt != attempt || self->m_sessionGeneration != generation) {
                         // A sign-out or a newer sign-in came first: this one takes nothing.
                         if (done)
                             done(VeltAPIError::unauthorized());
                         return;
                     }
                     // Nothing has been written to the session up to here, so a rejected pair
                     // leaves the account that was signed in before untouched.
                     if (!result) {
                         if (done)
                             done(result.error());
                         return;
                     }
                     self->applySignedIn(userID, authToken, result.value(), std::move(done));
                 });
}

void VeltAuthService::switchAccount(const SavedVeltAccount &account, AccountDone done)
{
    if (!m_network.isOnline()) {
        // No signIn runs on this path, so the attempt is raised here. Otherwise a check started
        // for the previous account while online could still pass its comparison and overwrite the
        // switched one.
        ++m_sessionAttempt;
        applyCachedAccount(account);
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { if (done) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    signIn(account.id, account.authToken, std::move(done));
}

void VeltAuthService::applySignedIn(const QString &userID, const QString &authToken, const VeltUser &user,
                                    AccountDone done)
{
    // Signing in again with the same id keeps the household and sync state. For another id they
    // are cleared first, before setUserID makes the ids equal.
    if (m_userID != userID)
        resetForUserChange(userID);
    setUserID(userID);
    setAuthToken(authToken);
    persistSession();
    setCurrentUser(user);
    setSyncStatus(connectedText());
    m_settings.account().setUserID(userID);
    m_settings.account().setUserName(user.displayName);
    m_settings.account().setVeltSessionActive(true);
    m_settings.account().setCloudSyncEnabled(true);
    // Unlike a restore, a sign-in always writes the record, so a new token replaces the one stored
    // for this account.
    m_accountStore.upsert(user.id, authToken, user.displayName, user.email, user.avatarURL);
    QPointer<VeltAuthService> self(this);
    const quint64 loadGeneration = m_sessionGeneration;
    // The sign-in already counts as done here. A failed household load is recorded as its own
    // error, and the caller still gets success, but only after the load has ended.
    loadHousehold([self, loadGeneration, done = std::move(done)](const std::optional<AccountError> &error) {
        if (self && error && self->m_sessionGeneration == loadGeneration)
            self->setHouseholdLoadError(errorText(*error));
        if (done)
            done(std::nullopt);
    });
}

// Clears what belongs to one account: household, members, ownership and sync progress. The sync
// date and cloud version are reset both in memory and in the stored defaults, so the old values
// cannot be read back for the next account. The id, token and user are left to the caller, which
// sets them right afterwards.
void VeltAuthService::resetForUserChange(const QString &userID)
{
    qCDebug(lcAccount) << "the signed-in account changes";
    Q_UNUSED(userID)
    setHousehold(std::nullopt);
    setMembers({});
    setIsHouseholdOwner(false);
    setHouseholdLoadError(std::nullopt);
    setLastSyncDate(std::nullopt);
    setCloudVersion(0);
    m_defaults.remove(QStringLiteral("veltLastSyncDate"));
    m_defaults.remove(QStringLiteral("veltCloudVersion"));
}

void VeltAuthService::revalidateSession(std::function<void()> done)
{
    // Every way out that reaches finish reports through the event loop, so done does not run
    // inside this call, even when offline or signed out.
    auto finish = [this, done = std::move(done)]() mutable {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { if (done) done(); }, Qt::QueuedConnection);
    };
    if (!m_network.isOnline() || !m_userID || !m_authToken)
        return finish();
    const quint64 generation = m_sessionGeneration;
    const quint64 attempt = m_sessionAttempt;
    QPointer<VeltAuthService> self(this);
    validateSession([self, generation, attempt, finish = std::move(finish)](const AccountResult<VeltUser> &result) mutable {
        if (!self)
            return;
        // A stale reply changes nothing, yet finish still runs below, so the caller is not left
        // waiting.
        if (self->m_sessionGeneration == generation && self->m_sessionAttempt == attempt) {
            if (!result) {
                // Other errors are ignored here: unlike a restore, this does not apply a cached
                // account, and the current user and status stay as they are.
                if (isUnauthorized(result.error())) {
                    self->signOut();
                    self->clearWebDataTask();
                }
            } else {
                self->setCurrentUser(result.value());
                self->setSyncStatus(connectedText());
                self->m_settings.account().setUserName(result.value().displayName);
                self->m_settings.account().setVeltSessionActive(true);
                // The empty callback means that a household error is not recorded from here, and
                // finish does not wait for the load.
                self->loadHousehold({});
            }
        }
        finish();
    });
}

// Updates only the current user and the stored name. A failure of any kind, an unauthorized one
// included, changes nothing and does not sign out; done carries no result, so the caller cannot
// tell the two apart.
void VeltAuthService::refreshProfile(std::function<void()> done)
{
    auto finish = [this, done = std::move(done)]() mutable {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { if (done) done(); }, Qt::QueuedConnection);
    };
    if (!m_userID || !m_authToken)
        return finish();
    const quint64 generation = m_sessionGeneration;
    QPointer<VeltAuthService> self(this);
    validateSession([self, generation, finish = std::move(finish)](const AccountResult<VeltUser> &result) mutable {
        if (!self)
            return;
        if (result && self->m_sessionGeneration == generation) {
            self->setCurrentUser(result.value());
            self->m_settings.account().setUserName(result.value().displayName);
        }
        finish();
    });
}

} // namespace tarvelo
