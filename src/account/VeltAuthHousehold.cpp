// The household side of the account service: loading and reading the household, the owner
// rule and the current user's rights, and the member operations.
#include "account/VeltAuthService.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"

#include <QJsonArray>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace tarvelo {

namespace {

const QString householdPath = QStringLiteral("household");

/// Members read of a household reply: a household is two people and their invitations, so a
/// thousand is far past any real one, and a reply naming more (a megabyte holds thirteen
/// thousand) keeps its first ones.
constexpr qsizetype memberBound = 1000;

// The id goes through pathSegment instead of being joined on raw. updateMemberRights and
// removeMember both build their path here, so they name a member in the same form.
QString memberPath(const QString &memberId)
{
    return QStringLiteral("household/members/") + VeltApiClient::pathSegment(memberId);
}

/// A member text field as it is when it is text.
std::optional<QString> textMember(const QJsonObject &object, const QString &key)
{
    // The type is tested because toString alone turns a number or a missing field into an empty
    // string. Here "" stays a present, empty text, while 5 or null gives no value and lets the
    // caller pick its default.
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

// The queued call runs from the event loop, so a caller that fails a precondition gets its answer
// after its own call has returned. The service is the context object: if it is destroyed first,
// the call is dropped and done never runs.
void VeltAuthService::failLater(AccountDone done, const AccountError &error)
{
    QMetaObject::invokeMethod(
        this, [done = std::move(done), error] { if (done) done(error); }, Qt::QueuedConnection);
}

void VeltAuthService::loadHousehold(AccountDone done)
{
    if (!isSignedIn()) {
        failLater(std::move(done), VeltAPIError::unauthorized());
        return;
    }
    const quint64 generation = m_sessionGeneration;
    QPointer<VeltAuthService> self(this);
    request(householdPath, QStringLiteral("GET"), std::nullopt,
            [self, generation, done = std::move(done)](const AccountResult<QByteArray> &result) {
                auto finish = [&done](const std::optional<AccountError> &error) {
                    if (done)
                        done(error);
                };
                if (!self)
                    return;
                if (!result)
                    return finish(result.error());
                const AccountResult<QJsonValue> parsed = parseJson(result.value());
                if (!parsed)
                    return finish(parsed.error());
                if (!parsed.value().isObject())
                    return finish(VeltAPIError::server(QStringLiteral("Некорректный ответ сервера")));
                const QJsonObject reply = parsed.value().toObject();
                // looseBool gives an optional, so only a value read as false counts as a refusal.
                // A reply with no readable "success" goes on and is applied.
                if (looseBool(reply.value(QStringLiteral("success"))) == false) {
                    const std::optional<QString> message = textMember(reply, QStringLiteral("message"));
                    return finish(VeltAPIError::server(message.value_or(QStringLiteral("Не удалось загрузить семью"))));
                }
                // A household of the account that was signed in when the load began is not
                // this session's.
                if (self->m_sessionGeneration != generation) {
                    qCDebug(lcAccount) << "household reply dropped: the session changed meanwhile";
                    return finish(VeltAPIError::unauthorized());
                }
                // The household state is taken first, then the old error is cleared and the loaded
                // flag set, and only then do the signal and done go out. Their receivers therefore
                // see the new members and a true householdLoaded() together.
                self->applyHouseholdReply(reply);
                self->setHouseholdLoadError(std::nullopt);
                self->m_householdLoaded = true;
                emit self->householdLoadSucceeded();
                finish(std::nullopt);
            });
}

// The owner rule below reads m_household and m_members, so both are handled before it runs. Each
// setter notifies at once, so a handler of householdChanged may still see the previous members and
// owner flag.
void VeltAuthService::applyHouseholdReply(const QJsonObject &reply)
{
    const QJsonValue householdValue = reply.value(QStringLiteral("household"));
    if (householdValue.isObject()) {
        const QJsonObject object = householdValue.toObject();
        const std::optional<QString> id = looseString(object.value(QStringLiteral("id")));
        const std::optional<QString> ownerId = looseString(object.value(QStringLiteral("owner_user_id")));
        const std::optional<QString> name = textMember(object, QStringLiteral("name"));
        if (id && ownerId && name)
            setHousehold(VeltHousehold { *id, *name, *ownerId });
    }

    QList<VeltMember> members;
    const QJsonValue membersValue = reply.value(QStringLiteral("members"));
    if (membersValue.isArray()) {
        const QJsonArray array = membersValue.toArray();
        // One element that is not an object rejects the whole array, and the list set below is
        // then empty, as it is when "members" is missing. An empty array passes the test and gives
        // the same empty list.
        const bool allObjects = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
        if (allObjects) {
            // With 1200 elements 1000 are kept and the warning is logged; with 3 all 3 are kept
            // and it is not.
            const qsizetype kept = std::min(array.size(), memberBound);
            if (kept < array.size())
                qCWarning(lcAccount) << "household reply names" << array.size() << "members; the first" << kept
                                     << "are kept";
            members.reserve(kept);
            for (qsizetype i = 0; i < kept; ++i)
                members.append(parseMember(array.at(i).toObject()));
        }
    }
    setMembers(members);

    // Three sources are tried in turn, and the first that says yes decides: a member entry of the
    // current user with the exact role "owner", the household's owner id, then the is_owner flag
    // of the reply.
    bool owner = std::any_of(m_members.cbegin(), m_members.cend(), [this](const VeltMember &m) {
        return isCurrentUser(m.userId) && m.role == u"owner";
    });
    if (!owner && m_household)
        owner = isCurrentUser(m_household->ownerId);
    if (!owner) {
        const QJsonObject permissions = reply.value(QStringLiteral("permissions")).toObject();
        owner = looseBool(permissions.value(QStringLiteral("is_owner"))) == true;
    }
    setIsHouseholdOwner(owner);

    const QJsonValue meta = reply.value(QStringLiteral("snapshotMeta"));
    if (meta.isObject()) {
        // With version 12 known, a reply naming 9 records 9, while 12 or 15 changes nothing.
        // Recording also stamps the sync time; the status line is passed back as it stands, so it
        // does not change.
        const std::optional<qint64> version = looseInt(meta.toObject().value(QStringLiteral("version")));
        // Raising the version is the pull's business: only a reset server lowers it here.
        if (version && *version < m_cloudVersion)
            recordSync(*version, m_syncStatus);
    }
}

VeltMember VeltAuthService::parseMember(const QJsonObject &member)
{
    VeltMember m;
    // A member without a readable id gets a fresh random one at each parse, so such an id differs
    // from one load to the next and cannot serve as a lasting key.
    m.id = looseString(member.value(QStringLiteral("id"))).value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    m.userId = looseString(member.value(QStringLiteral("user_id"))).value_or(QString());
    if (const std::optional<QString> email = textMember(member, QStringLiteral("invited_email")))
        m.invitedEmail = email->trimmed();
    // Called after the e-mail and the user id are read, because it falls back on both.
    m.displayName = memberDisplayName(member.value(QStringLiteral("display_name")), m.invitedEmail, m.userId);
    m.role = textMember(member, QStringLiteral("role")).value_or(QStringLiteral("member"));
    m.status = textMember(member, QStringLiteral("status")).value_or(QStringLiteral("active"));
    // Kept as optionals because a missing can_add differs from a false one. can_edit true alone
    // grants adding too; can_add false with can_edit true grants editing without adding.
    const std::optional<bool> canAdd = looseBool(member.value(QStringLiteral("can_add")));
    const std::optional<bool> canEdit = looseBool(member.value(QStringLiteral("can_edit")));
    // Older servers grant adding together with editing.
    m.canAdd = canAdd ? *canAdd : canEdit.value_or(false);
    m.canEdit = canEdit.value_or(false);
    m.canDelete = looseBool(member.value(QStringLiteral("can_delete"))).value_or(false);
    return m;
}

// The name and the e-mail are trimmed and passed over when blank, so whitespace does not hide the
// next choice. A name of two spaces, no e-mail and user id 42 give "Пользователь #42".
QString VeltAuthService::memberDisplayName(const QJsonValue &displayName, const std::optional<QString> &invitedEmail,
                                           const QString &userID)
{
    if (displayName.isString()) {
        const QString name = displayName.toString().trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (invitedEmail) {
        const QString email = invitedEmail->trimmed();
        if (!email.isEmpty())
            return email;
    }
    if (!userID.isEmpty())
        return QStringLiteral("Пользователь #") + userID;
    return QStringLiteral("Участник");
}

bool VeltAuthService::isCurrentUser(const std::optional<QString> &id) const
{
    if (!id)
        return false;
    const QString trimmed = id->trimmed();
    // A blank id matches nobody. parseMember leaves an empty user id when the reply has none, and
    // such an entry must not count as the current user.
    if (trimmed.isEmpty())
        return false;
    if (m_currentUser && trimmed == m_currentUser->id)
        return true;
    return m_userID && trimmed == *m_userID;
}

// Ownership is worked out again from the household and the members instead of from
// m_isHouseholdOwner alone, since setHousehold and setMembers do not update that flag.
bool VeltAuthService::canManageHousehold() const
{
    if (!isSignedIn())
        return false;
    if (m_isHouseholdOwner || (m_household && isCurrentUser(m_household->ownerId)))
        return true;
    return std::any_of(m_members.cbegin(), m_members.cend(),
                       [this](const VeltMember &m) { return isCurrentUser(m.userId) && m.role == u"owner"; });
}

// The pointer leads into m_members, so it holds only until the list is next replaced; the callers
// use it at once and do not keep it. It is null when the user has no entry.
const VeltMember *VeltAuthService::currentMember() const
{
    for (const VeltMember &m : m_members)
        if (isCurrentUser(m.userId))
            return &m;
    return nullptr;
}

// Owners pass before their member entry is looked at, so a false flag there, or no entry at all,
// does not limit them. Anyone else needs an entry with the flag set. The edit and delete checks
// follow the same order.
bool VeltAuthService::currentUserCanAdd() const
{
    if (!isSignedIn())
        return false;
    if (canManageHousehold())
        return true;
    const VeltMember *self = currentMember();
    return self && self->canAdd;
}

bool VeltAuthService::currentUserCanEdit() const
{
    if (!isSignedIn())
        return false;
    if (canManageHousehold())
        return true;
    const VeltMember *self = currentMember();
    return self && self->canEdit;
}

bool VeltAuthService::currentUserCanDelete() const
{
    if (!isSignedIn())
        return false;
    if (canManageHousehold())
        return true;
    const VeltMember *self = currentMember();
    return self && self->canDelete;
}

bool VeltAuthService::mayWriteHouseholdData() const
{
    return isSignedIn() && (currentUserCanEdit() || currentUserCanAdd() || currentUserCanDelete());
}

// The operation's reply is checked first, then the household is loaded afresh, so the member list
// comes from the server and not from what was asked for. A failed operation ends with its error
// and no reload.
void VeltAuthService::operationThenReload(const QString &path, const QString &method,
                                          const std::optional<QJsonObject> &body, AccountDone done,
                                          std::function<void()> afterReload)
{
    QPointer<VeltAuthService> self(this);
    request(path, method, body,
            [self, done = std::move(done), afterReload = std::move(afterReload)](const AccountResult<QByteArray> &result) {
                if (!self)
                    return;
                std::optional<AccountError> error = result ? VeltApiClient::checkOperationReply(result.value())
                                                           : std::optional<AccountError>(result.error());
                if (error) {
                    if (done)
                        done(error);
                    return;
                }
                // The reload handler takes copies of both callbacks, as it may run after this one
                // has returned. An error it reports means that the reload failed: the operation
                // itself had already passed its check.
                self->loadHousehold([done, afterReload](const std::optional<AccountError> &reloadError) {
                    if (!reloadError && afterReload)
                        afterReload();
                    if (done)
                        done(reloadError);
                });
            });
}

void VeltAuthService::inviteMember(const QString &email, bool canAdd, bool canEdit, bool canDelete, AccountDone done)
{
    // Tested apart from the owner rule, which also fails when signed out, so that the two cases
    // get different errors.
    if (!isSignedIn()) {
        failLater(std::move(done), VeltAPIError::unauthorized());
        return;
    }
    if (!canManageHousehold()) {
        failLater(std::move(done), VeltAPIError::server(QStringLiteral("Только владелец может приглашать")));
        return;
    }
    const QJsonObject body { { QStringLiteral("email"), email.trimmed() },
                             { QStringLiteral("can_add"), canAdd },
                             { QStringLiteral("can_edit"), canEdit },
                             { QStringLiteral("can_delete"), canDelete } };
    QPointer<VeltAuthService> self(this);
    operationThenReload(QStringLiteral("household/invite"), QStringLiteral("POST"), body, std::move(done),
                        [self, email] {
                            if (self)
                                self->setSyncStatus(QStringLiteral("Приглашение отправлено на ") + email);
                        });
}

void VeltAuthService::updateMemberRights(const QString &memberId, bool canAdd, bool canEdit, bool canDelete,
                                         AccountDone done)
{
    // canManageHousehold is false without a session, so this one test covers being signed out as
    // well as not being the owner.
    if (!canManageHousehold()) {
        failLater(std::move(done), VeltAPIError::unauthorized());
        return;
    }
    // All three rights are sent each time, so the caller must pass the current value of a right it
    // does not mean to change.
    const QJsonObject body { { QStringLiteral("can_add"), canAdd },
                             { QStringLiteral("can_edit"), canEdit },
                             { QStringLiteral("can_delete"), canDelete } };
    operationThenReload(memberPath(memberId), QStringLiteral("PATCH"), body, std::move(done));
}

void VeltAuthService::removeMember(const QString &memberId, AccountDone done)
{
    if (!canManageHousehold()) {
        failLater(std::move(done), VeltAPIError::unauthorized());
        return;
    }
    operationThenReload(memberPath(memberId), QStringLiteral("DELETE"), std::nullopt, std::move(done));
}

void VeltAuthService::leaveHousehold(AccountDone done)
{
    if (!isSignedIn()) {
        failLater(std::move(done), VeltAPIError::unauthorized());
        return;
    }
    const quint64 generation = m_sessionGeneration;
    QPointer<VeltAuthService> self(this);
    request(QStringLiteral("household/leave"), QStringLiteral("POST"), std::nullopt,
            [self, generation, done = std::move(done)](const AccountResult<QByteArray> &result) {
                if (!self)
                    return;
                const std::optional<AccountError> error = result ? VeltApiClient::checkOperationReply(result.value())
                                                                 : std::optional<AccountError>(result.error());
                // The household left belongs to the session that asked; another one keeps its own.
                if (!error && self->m_sessionGeneration == generation) {
                    // No reload follows: the local state is emptied here, and done runs after
                    // that. When the session changed meanwhile this is skipped, yet done still
                    // gets the result of the operation.
                    self->setHousehold(std::nullopt);
                    self->setMembers({});
                    self->setIsHouseholdOwner(false);
                    self->setHouseholdLoadError(std::nullopt);
                }
                if (done)
                    done(error);
            });
}

} // namespace tarvelo
