/*
 * Keeps the account state in memory and matches it with the stores. The constructor takes the user
 * id and the sync bookkeeping from the defaults at once, and the token later, through a deferred
 * start. The setters change memory and notify; a change of token or user id also moves the session
 * generation, by which a running operation can tell that its session is over. Requests go to the
 * API client with the pair held at that moment, and sync calls go on to the coordinator.
 */
#include "account/VeltAuthService.h"

#include "account/AccountLogging.h"
#include "account/SecretStore.h"
#include "account/SyncCoordinator.h"
#include "account/VeltProfile.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/DeferredStart.h"
#include "platform/network/NetworkMonitor.h"

#include <QFileInfo>
#include <QTimer>

namespace tarvelo {

namespace {

const QString userIDKey = QStringLiteral("veltUserID");
const QString lastSyncDateKey = QStringLiteral("veltLastSyncDate");
const QString cloudVersionKey = QStringLiteral("veltCloudVersion");
// Never written here: the token lives in the secret store. Removed at sign-out all the same.
const QString legacyTokenKey = QStringLiteral("veltAuthToken");

QString notConnectedText()
{
    return QStringLiteral("Не подключено");
}

// The field is assigned before the signal, so a handler that reads it back gets the new value. An
// equal value does nothing, which also covers a caller passing the field itself, as
// applyHouseholdReply does with m_syncStatus through recordSync.
template <class T, class Signal> bool assignChanged(T &field, const T &value, VeltAuthService *service, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    emit(service->*signal)();
    return true;
}

} // namespace

VeltAuthService::VeltAuthService(Defaults &defaults, AppSettingsStore &settings, NetworkMonitor &network,
                                 SecretStore &secrets, const Clock &clock, VeltEndpoints endpoints,
                                 VeltApiClient::Options options, QObject *parent)
    : AccountService(parent),
      m_defaults(defaults),
      m_settings(settings),
      m_network(network),
      m_secrets(secrets),
      m_clock(clock),
      m_client(std::move(endpoints), options),
      m_accountStore(defaults, secrets, clock),
      m_syncStatus(notConnectedText())
{
    // Set directly, not through the setters, so taking the stored values moves no generation and
    // sends no signal.
    m_userID = m_defaults.string(userIDKey);
    m_lastSyncDate = m_defaults.date(lastSyncDateKey);
    m_cloudVersion = m_defaults.integerValue(cloudVersionKey).value_or(0);
    // The recovery files live beside the settings file, in the app's own data folder.
    m_sync = std::make_unique<SyncCoordinator>(*this, m_defaults, m_clock,
                                               QFileInfo(m_defaults.filePath()).absolutePath());
    // The keyring may be slow, or ask to be unlocked: the application reads it once its window
    // shows a frame. A session taken or dropped before then is not overwritten.
    DeferredStart::run(this, [this, generation = m_sessionGeneration, attempt = m_sessionAttempt] {
        // Both counters are compared because a sign-out with no token or user id moves only the
        // attempt.
        if (m_sessionGeneration == generation && m_sessionAttempt == attempt)
            loadStoredSession();
    });
}

void VeltAuthService::loadStoredSession()
{
    // Assigned without setAuthToken, so that reading the stored token does not start a new session
    // generation. A token without a user id is kept in memory but starts no restore.
    if (const std::optional<QString> token = m_secrets.read(SecretStore::sessionTokenKey())) {
        m_authToken = token;
        emit authTokenChanged();
    }
    if (m_authToken && m_userID) {
        m_startedRestore = true;
        QTimer::singleShot(0, this, &VeltAuthService::restoreSession);
    }
}

// Defined here, where SyncCoordinator is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
VeltAuthService::~VeltAuthService() = default;

// The generation stays as it is: a new profile for the same pair does not cut off running
// operations.
void VeltAuthService::setCurrentUser(const std::optional<VeltUser> &user)
{
    m_currentUser = user;
    emit currentUserChanged();
    emit isSignedInChanged();
}

void VeltAuthService::setHousehold(const std::optional<VeltHousehold> &household)
{
    m_household = household;
    emit householdChanged();
}

void VeltAuthService::setMembers(const QList<VeltMember> &members)
{
    m_members = members;
    emit membersChanged();
}

void VeltAuthService::setAuthToken(const std::optional<QString> &token)
{
    // The counter and the loaded flag change before authTokenChanged, so its handlers cannot take
    // the old household load for one of the new session. An equal token leaves both alone.
    if (m_authToken != token) {
        ++m_sessionGeneration;
        m_householdLoaded = false;
    }
    if (assignChanged(m_authToken, token, this, &VeltAuthService::authTokenChanged))
        emit isSignedInChanged();
}

void VeltAuthService::setUserID(const std::optional<QString> &userID)
{
    // Raised before the signal, so its handlers already see the new generation.
    if (m_userID != userID) {
        ++m_sessionGeneration;
        m_householdLoaded = false;
    }
    if (assignChanged(m_userID, userID, this, &VeltAuthService::userIDChanged))
        emit isSignedInChanged();
}

void VeltAuthService::setLastSyncDate(const std::optional<QDateTime> &date)
{
    assignChanged(m_lastSyncDate, date, this, &VeltAuthService::lastSyncDateChanged);
}

void VeltAuthService::setCloudVersion(qint64 version)
{
    assignChanged(m_cloudVersion, version, this, &VeltAuthService::cloudVersionChanged);
}

void VeltAuthService::setSyncStatus(const QString &status)
{
    assignChanged(m_syncStatus, status, this, &VeltAuthService::syncStatusChanged);
}

void VeltAuthService::setIsHouseholdOwner(bool owner)
{
    assignChanged(m_isHouseholdOwner, owner, this, &VeltAuthService::isHouseholdOwnerChanged);
}

void VeltAuthService::setHouseholdLoadError(const std::optional<QString> &error)
{
    assignChanged(m_householdLoadError, error, this, &VeltAuthService::householdLoadErrorChanged);
}

bool VeltAuthService::isSignedIn() const
{
    return m_authToken && m_userID && m_currentUser;
}

void VeltAuthService::persistSession()
{
    // A missing token deletes the stored entry. A failure of the secret store is only logged, and
    // the user id is still handled below.
    const bool tokenKept = m_authToken ? m_secrets.write(SecretStore::sessionTokenKey(), *m_authToken)
                                       : m_secrets.remove(SecretStore::sessionTokenKey());
    if (!tokenKept)
        qCWarning(lcAccount) << "the session token could not be kept in the secret store";
    if (m_userID)
        m_defaults.setString(userIDKey, *m_userID);
    else
        m_defaults.remove(userIDKey);
}

void VeltAuthService::recordSync(const std::optional<qint64> &version, const QString &status)
{
    // Read once, so memory and store get the same moment.
    const QDateTime now = m_clock.now();
    setLastSyncDate(now);
    // Without a version the known one stays, in memory and in the store.
    if (version) {
        setCloudVersion(*version);
        m_defaults.setInteger(cloudVersionKey, *version);
    }
    setSyncStatus(status);
    m_defaults.setDate(lastSyncDateKey, now);
}

void VeltAuthService::signOut()
{
    // Moved first, so a sign-in still under way is already outdated when the signals below go out.
    ++m_sessionAttempt;
    // Clearing the token is enough to make isSignedIn false, so handlers of the later signals
    // already see a signed-out service. With both values set the generation moves twice, from 4 to
    // 6 for example.
    setAuthToken(std::nullopt);
    setUserID(std::nullopt);
    setCurrentUser(std::nullopt);
    setHousehold(std::nullopt);
    setMembers({});
    setLastSyncDate(std::nullopt);
    setCloudVersion(0);
    setIsHouseholdOwner(false);
    setHouseholdLoadError(std::nullopt);
    setSyncStatus(notConnectedText());

    if (!m_secrets.remove(SecretStore::sessionTokenKey()))
        qCWarning(lcAccount) << "the session token could not be deleted from the secret store";
    for (const QString &key : { legacyTokenKey, userIDKey, lastSyncDateKey, cloudVersionKey })
        m_defaults.remove(key);

    m_settings.account().setVeltSessionActive(false);
    m_settings.account().setUserID(std::nullopt);
    m_settings.account().setUserName(std::nullopt);
}

void VeltAuthService::request(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
                              VeltApiClient::BodyDone done, qint64 replyCap)
{
    // The pair is the one held at this call, so a caller that spans several requests has to
    // compare generations itself.
    m_client.request(path, method, body, m_userID, m_authToken, std::move(done), replyCap);
}

void VeltAuthService::requestRaw(const QString &path, const QString &method,
                                 const std::optional<VeltApiClient::Body> &body,
                                 VeltApiClient::RawDone done, qint64 replyCap)
{
    m_client.send(m_client.appURL(path), method, body, m_userID, m_authToken, replyCap, std::move(done));
}

VeltUser VeltAuthService::makeUser(const VeltMeUser &record) const
{
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    return tarvelo::makeUser(record, m_client.endpoints().webOrigin);
}

std::optional<QString> VeltAuthService::normalizedAvatarURL(const std::optional<QString> &avatar) const
{
    return tarvelo::normalizedAvatarURL(avatar, m_client.endpoints().webOrigin);
}

void VeltAuthService::pullSnapshot(ModelContext &context, bool automatic, PullDone done)
{
    // The coordinator reports an AccountError while this interface hands out text, so the error is
    // turned into its message here; success stays an empty optional.
    m_sync->pullSnapshot(context, automatic, [done = std::move(done)](const std::optional<AccountError> &error) {
        if (done)
            done(error ? std::optional<QString>(errorText(*error)) : std::nullopt);
    });
}

void VeltAuthService::syncNow(ModelContext &context, AccountDone done)
{
    m_sync->syncNow(context, std::move(done));
}

void VeltAuthService::firstPull(ModelContext &context, AccountDone done)
{
    m_sync->firstPull(context, std::move(done));
}

void VeltAuthService::keepOverridden(const QByteArray &snapshot)
{
    m_sync->keepOverridden(snapshot);
}

void VeltAuthService::schedulePush(ModelContext &context)
{
    // There is no completion here, so the caller learns nothing of the push's outcome from this
    // call.
    m_sync->schedulePush(context);
}

} // namespace tarvelo
