/*
 * Turns the account service, its sync coordinator and the settings into the state and commands of
 * the account sheet. Signals from those sources lead to recompute(), which rebuilds the state, the
 * member rows and the copy rows and then emits changed(). Commands run the other way: they check
 * their conditions, call the service and, where they wait for a reply, reach the model again only
 * through a QPointer, because the sheet may be gone by then. Push, pull and restore raise a busy
 * flag before the request and lower it in the completion; push and pull are refused while one is
 * up.
 */
#include "account/AccountSheetModel.h"

#include "account/AccountHeaderTexts.h"
#include "account/AccountMembersModel.h"
#include "account/SyncCoordinator.h"
#include "account/SyncCopiesTexts.h"
#include "account/VeltAuthService.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/BundleInfo.h"
#include "platform/store/EntitySpec.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/TextStart.h"

#include <algorithm>
#include <vector>

namespace tarvelo {

namespace {

// Member status and role are compared with these texts as they are; a member matching none of them
// is captioned as a plain participant.
const QString activeStatus = QStringLiteral("active");
const QString pendingStatus = QStringLiteral("pending");
const QString ownerRole = QStringLiteral("owner");

// Pending status is tested before the role, so an owner who has not yet joined still reads as
// waiting. When the viewer owns the household, a pending participant gets the remove control but
// not the rights, an active one gets both, and a row with the owner role gets neither.
AccountMemberRow rowOf(const VeltMember &member, bool viewerOwns)
{
    AccountMemberRow row;
    row.key = member.id;
    row.name = textStart(member.displayName);
    row.caption = member.status == pendingStatus ? QStringLiteral("Ожидает входа")
                  : member.role == ownerRole     ? QStringLiteral("Владелец")
                                                 : QStringLiteral("Участник");
    row.showsRemove = viewerOwns && member.role != ownerRole;
    row.showsRights = row.showsRemove && member.status == activeStatus;
    row.canAdd = member.canAdd;
    row.canEdit = member.canEdit;
    row.canDelete = member.canDelete;
    return row;
}

/// "14.03.26 в 20:00", in the device's zone.
QString whenText(const QDateTime &instant, const Calendar &calendar)
{
    // Built once and kept, because this runs for every copy on each recompute.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(calendar.local(instant), QStringLiteral("dd.MM.yy 'в' HH:mm"));
}

} // namespace

// Starts with an empty environment and the shared service; the store comes later through
// setModelContext(). The cast gives null when the shared service is of another kind, and the sheet
// then shows the signed-out state.
AccountSheetModel::AccountSheetModel(QObject *parent)
    : AccountSheetModel(ScreenEnvironment {}, qobject_cast<VeltAuthService *>(&AccountService::shared()), parent)
{
}

// Both list models are children of this object and have to exist before the body runs, because
// recompute() fills them.
AccountSheetModel::AccountSheetModel(const ScreenEnvironment &env, VeltAuthService *service, QObject *parent)
    : QObject(parent),
      m_env(env),
      m_service(service),
      m_members(new AccountMembersModel(this)),
      m_copies(new SyncCopiesModel(this))
{
    connectService();
    recompute();
}

AccountSheetModel::~AccountSheetModel() = default;

// Ties the sources to recompute(), which rebuilds the state as a whole, so no handler has to know
// what changed. The settings are connected even without a service, since the header texts fall
// back on them.
void AccountSheetModel::connectService()
{
    AppSettingsStore &store = settings();
    connect(&store.account(), &AccountSettings::userNameChanged, this, &AccountSheetModel::recompute);
    connect(&store.account(), &AccountSettings::veltSessionActiveChanged, this, &AccountSheetModel::recompute);
    if (!m_service)
        return;
    VeltAuthService *service = m_service;
    // A braced list needs one common pointer type, so only signals declared in VeltAuthService
    // itself fit here. Those inherited from AccountService have another type and are connected one
    // by one below.
    for (auto signal : { &VeltAuthService::currentUserChanged, &VeltAuthService::householdChanged,
                         &VeltAuthService::membersChanged, &VeltAuthService::userIDChanged,
                         &VeltAuthService::lastSyncDateChanged, &VeltAuthService::isHouseholdOwnerChanged,
                         &VeltAuthService::householdLoadErrorChanged })
        connect(service, signal, this, &AccountSheetModel::recompute);
    connect(service, &AccountService::isSignedInChanged, this, &AccountSheetModel::recompute);
    connect(service, &AccountService::authTokenChanged, this, &AccountSheetModel::recompute);
    connect(service, &AccountService::syncStatusChanged, this, &AccountSheetModel::recompute);
    connect(&service->sync(), &SyncCoordinator::copiesChanged, this, &AccountSheetModel::recompute);
}

QObject *AccountSheetModel::modelContext() const
{
    return m_env.store;
}

// An object that is not a ModelContext casts to null and so clears the store; push, pull and
// restore then return without doing anything.
void AccountSheetModel::setModelContext(QObject *context)
{
    auto *store = qobject_cast<ModelContext *>(context);
    if (store == m_env.store)
        return;
    m_env.store = store;
    emit modelContextChanged();
}

// Fills a local state first and publishes it at the end, so a getter called meanwhile still sees
// the old one whole. Without a service the result is the signed-out sheet: the default household
// title, view-only rights and no members.
void AccountSheetModel::recompute()
{
    const VeltAuthService *service = m_service;
    State s;
    s.signedIn = service && service->isSignedIn();
    s.owner = service && service->canManageHousehold();
    s.headerName = accountDisplayName(service, settings());
    s.headerSubtitle = accountSubtitle(service, settings(), QStringLiteral("Войди, чтобы синхронизировать"));
    s.avatarURL = accountAvatarURL(service).value_or(QString());
    s.householdTitle = service && service->household() ? textStart(service->household()->name) : QStringLiteral("Семья");
    if (service)
        s.householdLoadError = service->householdLoadError();

    // The edit right decides first: someone with delete but not edit still reads as view-only.
    const bool canAdd = service && service->currentUserCanAdd();
    const bool canEdit = service && service->currentUserCanEdit();
    const bool canDelete = service && service->currentUserCanDelete();
    // The add right plays no part in the summary.
    s.rightsSummary = !canEdit   ? QStringLiteral("Только просмотр")
                      : canDelete ? QStringLiteral("Редактирование и удаление")
                                  : QStringLiteral("Только редактирование");
    // One right of the three is enough to upload. A member who may only add therefore has the
    // view-only summary and can still push.
    s.canWrite = canAdd || canEdit || canDelete;

    std::vector<AccountMemberRow> rows;
    if (service) {
        const QList<VeltMember> &members = service->members();
        rows.reserve(std::size_t(members.size()));
        for (const VeltMember &member : members) {
            // Ownership of the viewer, not of the member, is passed in; it opens the controls on
            // the other members' rows.
            rows.push_back(rowOf(member, s.owner));
            // Only active members are counted, because showsInvite() and showsLeave() depend on
            // how many have really joined.
            if (member.status == activeStatus)
                ++s.activeCount;
        }
        if (service->lastSyncDate())
            // The value repeats its label's word: the sync card reads "Обновлено | Обновлено …".
            s.lastSyncText = BundleInfo::lastUpdatedText(*service->lastSyncDate(), m_env.calendar);
        s.syncStatus = service->syncStatus();
    }

    // The state goes in before the rows are set and changed() is sent, so code that reacts to a
    // list update already reads the matching state.
    m_state = std::move(s);
    m_members->setRows(std::move(rows));
    m_copies->setRows(copyRows());
    emit changed();
}

// Makes one row for each copy the sync coordinator holds, in the order of its list; without a
// service there are none.
std::vector<SyncCopyRow> AccountSheetModel::copyRows() const
{
    std::vector<SyncCopyRow> rows;
    if (!m_service)
        return rows;
    for (const SyncCopy &copy : m_service->sync().copies().list()) {
        SyncCopyRow row;
        row.key = copy.id;
        row.title = whenText(copy.keptAt, m_env.calendar);
        // The fallback name is built from the copy's account value and gives way to the saved
        // display name when the account store still knows that account.
        QString name = QStringLiteral("VeltID ") + copy.account;
        if (const std::optional<SavedVeltAccount> saved = m_service->accountStore().account(copy.account))
            name = textStart(saved->displayName);
        row.account = SyncCopiesTexts::whose(copy, name, m_service->userID());
        row.contents = SyncCopiesTexts::contents(copy);
        row.caption = SyncCopiesTexts::why(copy);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Stays true with an empty list when older copies were dropped, so the notice about them still has
// a place to appear.
bool AccountSheetModel::showsCopies() const
{
    return m_copies->rowCount() > 0 || !copiesDroppedText().isEmpty();
}

// Empty for a count of zero, which is what showsCopies() tests; a count of 3 gives "Удалено старых
// копий: 3".
QString AccountSheetModel::copiesDroppedText() const
{
    const int dropped = m_service ? m_service->sync().copies().droppedCount() : 0;
    return dropped > 0 ? QStringLiteral("Удалено старых копий: %1").arg(dropped) : QString();
}

// Ownership goes before the single rights, so an owner's row never shows the summary.
QString AccountSheetModel::rightsText() const
{
    return m_state.owner ? QStringLiteral("Владелец") : m_state.rightsSummary;
}

// A household holds two active people here: an owner alone counts 1 and sees the form, and at 2 it
// disappears. A pending member is not counted, so the form stays while an invitation waits.
bool AccountSheetModel::showsInvite() const
{
    return m_state.owner && m_state.activeCount < 2;
}

// Returning on an equal value keeps a two-way QML binding from signalling itself in a circle; the
// other setters here do the same.
void AccountSheetModel::setInviteEmail(const QString &email)
{
    if (email == m_inviteEmail)
        return;
    m_inviteEmail = email;
    emit inviteChanged();
}

void AccountSheetModel::setInviteCanAdd(bool on)
{
    if (on == m_inviteCanAdd)
        return;
    m_inviteCanAdd = on;
    emit inviteChanged();
}

void AccountSheetModel::setInviteCanEdit(bool on)
{
    if (on == m_inviteCanEdit)
        return;
    m_inviteCanEdit = on;
    emit inviteChanged();
}

void AccountSheetModel::setInviteCanDelete(bool on)
{
    if (on == m_inviteCanDelete)
        return;
    m_inviteCanDelete = on;
    emit inviteChanged();
}

// An address of spaces alone does not count; its form is not examined here.
bool AccountSheetModel::canSendInvite() const
{
    return !m_inviteEmail.trimmed().isEmpty();
}

// Hidden just for an owner with two or more active members. An owner alone may dissolve the
// household, and a participant may leave at any count.
bool AccountSheetModel::showsLeave() const
{
    return !(m_state.owner && m_state.activeCount >= 2);
}

// For an owner, leaving means dissolving. This text and the three confirmation texts below switch
// on the same flag, so button and question agree.
QString AccountSheetModel::leaveText() const
{
    return m_state.owner ? QStringLiteral("Распустить семью") : QStringLiteral("Выйти из семьи");
}

QString AccountSheetModel::leaveConfirmTitle() const
{
    return m_state.owner ? QStringLiteral("Распустить семью?") : QStringLiteral("Выйти из семьи?");
}

QString AccountSheetModel::leaveConfirmMessage() const
{
    return m_state.owner ? QStringLiteral("Ваша личная семья будет удалена. После этого этот аккаунт можно "
                                          "пригласить в семью другого человека.")
                         : QStringLiteral("Вы перестанете видеть общие данные этой семьи.");
}

QString AccountSheetModel::leaveConfirmAction() const
{
    return m_state.owner ? QStringLiteral("Распустить") : QStringLiteral("Выйти");
}

void AccountSheetModel::setShowingLeaveConfirm(bool on)
{
    if (on == m_showingLeaveConfirm)
        return;
    m_showingLeaveConfirm = on;
    emit dialogsChanged();
}

QString AccountSheetModel::pushText() const
{
    return m_isPushing ? QStringLiteral("Сохранение…") : QStringLiteral("Сохранить в облако");
}

// An upload needs a right to write as well as no other operation running. pullEnabled() leaves the
// right out, since a pull brings data to this device and sends no local change.
bool AccountSheetModel::pushEnabled() const
{
    return !m_isPushing && !m_isPulling && !m_isRestoring && m_state.canWrite;
}

QString AccountSheetModel::pullText() const
{
    return m_isPulling ? QStringLiteral("Загрузка…") : QStringLiteral("Получить из облака");
}

// Says nothing about a missing service or store; pullFromCloud() tests those itself.
bool AccountSheetModel::pullEnabled() const
{
    return !m_isPushing && !m_isPulling && !m_isRestoring;
}

void AccountSheetModel::setShowingPullConfirm(bool on)
{
    if (on == m_showingPullConfirm)
        return;
    m_showingPullConfirm = on;
    emit dialogsChanged();
}

// Hiding the sign-in leaves m_authFlow as it was, so authCompleted() can still tell which flow has
// ended, whichever of the two comes first.
void AccountSheetModel::setShowingAuth(bool on)
{
    if (on == m_showingAuth)
        return;
    m_showingAuth = on;
    emit dialogsChanged();
}

// Refreshes the profile and then loads the household each time the sheet is shown. Every
// appearance takes a new number, and a reply carrying an older one is ignored. If the first
// appearance got 1, disappear() makes it 2 and the next appearance 3, so a late reply to the first
// finds 3 and stops.
void AccountSheetModel::appear()
{
    const quint64 appearance = ++m_appearance;
    if (!m_service || !m_service->isSignedIn())
        return;
    QPointer<AccountSheetModel> self(this);
    QPointer<VeltAuthService> service = m_service;
    // Read before the first request, so that a change of account during either step is noticed
    // when the load ends.
    const quint64 generation = service->sessionGeneration();
    // Both steps stop once the sheet has gone (or appeared anew), and the load's error is
    // kept only for the account it was asked for.
    const auto current = [self, service, appearance] {
        // The pointers are tested first, because the comparison reads a member of the model.
        return self && service && self->m_appearance == appearance;
    };
    service->refreshProfile([current, service, generation] {
        if (!current())
            return;
        service->loadHousehold([current, service, generation](const std::optional<AccountError> &error) {
            if (!error || !current() || service->sessionGeneration() != generation)
                return;
            service->setHouseholdLoadError(errorText(*error));
        });
    });
}

// Raising the number is enough to retire the replies appear() waits for; the requests themselves
// are not cancelled. Completions of invitations, pushes, pulls and restores do not look at it and
// still arrive.
void AccountSheetModel::disappear()
{
    ++m_appearance;
}

void AccountSheetModel::close()
{
    emit closeRequested();
}

// Writes the flag directly instead of calling setShowingAuth(), which stays silent when the flag
// is already set. The flow may have changed all the same, and dialogsChanged() has to announce it.
void AccountSheetModel::openSignIn()
{
    m_authFlow = VeltAuthFlow::Login;
    m_showingAuth = true;
    emit dialogsChanged();
}

void AccountSheetModel::openSwitchAccount()
{
    m_authFlow = VeltAuthFlow::SwitchAccount;
    m_showingAuth = true;
    emit dialogsChanged();
}

void AccountSheetModel::authCompleted()
{
    // After a sign-in the sheet stays and shows the account; a switch ends it.
    if (m_authFlow == VeltAuthFlow::SwitchAccount)
        emit closeRequested();
}

// Closes the sheet even when there is no service to sign out of.
void AccountSheetModel::signOutAndClose()
{
    if (m_service) {
        m_service->signOut();
        m_service->clearWebDataTask();
    }
    emit closeRequested();
}

// On success the message takes the place of an earlier error and the address is emptied for the
// next invitation. On failure the error takes the place of the message and the typed address stays
// for another try. The three rights chosen keep their values either way.
void AccountSheetModel::sendInvite()
{
    if (!m_service || !canSendInvite())
        return;
    QPointer<AccountSheetModel> self(this);
    m_service->inviteMember(m_inviteEmail, m_inviteCanAdd, m_inviteCanEdit, m_inviteCanDelete,
                            [self](const std::optional<AccountError> &error) {
                                if (!self)
                                    return;
                                if (error) {
                                    self->m_householdActionMessage.reset();
                                    self->m_householdActionError = errorText(*error);
                                } else {
                                    self->m_householdActionError.reset();
                                    self->m_householdActionMessage = QStringLiteral("Приглашение отправлено");
                                    // The setter sends inviteChanged() for the field; the
                                    // changed() below covers the message and the error.
                                    self->setInviteEmail(QString());
                                }
                                emit self->changed();
                            });
}

void AccountSheetModel::askLeave()
{
    setShowingLeaveConfirm(true);
}

void AccountSheetModel::leaveOrDissolve()
{
    // The question closes first, whether or not a request follows.
    setShowingLeaveConfirm(false);
    if (!m_service)
        return;
    // Taken before the request, because ownership may be gone when the reply arrives and the
    // closing message has to name what was actually done.
    const bool dissolving = m_service->canManageHousehold();
    QPointer<AccountSheetModel> self(this);
    m_service->leaveHousehold([self, dissolving](const std::optional<AccountError> &error) {
        if (!self)
            return;
        if (error) {
            self->m_householdActionMessage.reset();
            self->m_householdActionError = errorText(*error);
        } else {
            self->m_householdActionError.reset();
            self->m_householdActionMessage = dissolving ? QStringLiteral("Семья распущена")
                                                        : QStringLiteral("Вы вышли из семьи");
        }
        emit self->changed();
    });
}

// Only a failure is reported here; the rows follow the service's membersChanged signal through
// recompute().
void AccountSheetModel::removeMember(const QString &memberId)
{
    if (!m_service)
        return;
    QPointer<AccountSheetModel> self(this);
    m_service->removeMember(memberId, [self](const std::optional<AccountError> &error) {
        if (!self || !error)
            return;
        self->m_householdActionError = errorText(*error);
        emit self->changed();
    });
}

// The service takes all three rights at once, so the two that were not touched are read from the
// member as last loaded. With add and edit on and delete off, switching Delete on sends true,
// true, true.
void AccountSheetModel::setMemberRight(const QString &memberId, Right right, bool on)
{
    if (!m_service)
        return;
    const QList<VeltMember> &members = m_service->members();
    const auto member = std::find_if(members.cbegin(), members.cend(),
                                     [&](const VeltMember &m) { return m.id == memberId; });
    if (member == members.cend())
        return; // gone with the last reload; its row is gone too
    updateMemberRights(memberId, right == Add ? on : member->canAdd, right == Edit ? on : member->canEdit,
                       right == Delete ? on : member->canDelete);
}

void AccountSheetModel::updateMemberRights(const QString &memberId, bool canAdd, bool canEdit, bool canDelete)
{
    if (!m_service)
        return;
    QPointer<AccountSheetModel> self(this);
    // The service checks the owner rule before sending anything, percent-encodes the id in the
    // path, checks the reply and reloads the household.
    m_service->updateMemberRights(memberId, canAdd, canEdit, canDelete,
                                  [self](const std::optional<AccountError> &error) {
                                      if (!self || !error)
                                          return;
                                      self->m_householdActionError = errorText(*error);
                                      emit self->changed();
                                  });
}

void AccountSheetModel::pushToCloud()
{
    if (!m_service || !m_env.store || !pushEnabled())
        return;
    // The flag goes up before the call, because the completion may run before syncNow() returns.
    // Set afterwards, it would stay up for good and keep the buttons disabled.
    m_isPushing = true;
    m_syncError.reset();
    emit changed();
    QPointer<AccountSheetModel> self(this);
    m_service->syncNow(*m_env.store, [self](const std::optional<AccountError> &error) {
        if (!self)
            return;
        if (error)
            self->m_syncError = errorText(*error);
        // Lowered on success and failure alike, so the buttons come back after an error too.
        self->m_isPushing = false;
        emit self->changed();
    });
}

// Asks nothing while an operation runs, as the confirmed pull would be refused anyway.
void AccountSheetModel::askPull()
{
    if (pullEnabled())
        setShowingPullConfirm(true);
}

// Tests pullEnabled() once more, because another operation may have begun while the question was
// open.
void AccountSheetModel::pullFromCloud()
{
    setShowingPullConfirm(false);
    if (!m_service || !m_env.store || !pullEnabled())
        return;
    m_isPulling = true;
    m_syncError.reset();
    emit changed();
    QPointer<AccountSheetModel> self(this);
    // The false marks a pull the user asked for. Unlike the other completions, this one brings its
    // error as finished text, so errorText() is not needed.
    m_service->pullSnapshot(*m_env.store, false, [self](const std::optional<QString> &error) {
        if (!self)
            return;
        if (error)
            self->m_syncError = *error;
        self->m_isPulling = false;
        emit self->changed();
    });
}

// Dismissing the question leaves m_restoreCopyId set; the next askRestoreCopy() writes over it.
void AccountSheetModel::setShowingRestoreConfirm(bool on)
{
    if (on == m_showingRestoreConfirm)
        return;
    m_showingRestoreConfirm = on;
    emit dialogsChanged();
}

// Prepares the question for one copy and remembers its id for restoreCopy(). The id has to be in
// the shown rows and in the coordinator's own list, and an unknown one opens nothing.
void AccountSheetModel::askRestoreCopy(const QString &copyId)
{
    if (!copiesEnabled() || !m_copies->find(copyId) || !m_service)
        return;
    const QList<SyncCopy> &list = m_service->sync().copies().list();
    const auto copy = std::find_if(list.cbegin(), list.cend(), [&copyId](const SyncCopy &c) { return c.id == copyId; });
    if (copy == list.cend())
        return;
    m_restoreCopyId = copyId;
    // A partial copy puts back just its own records, so the text lists them. A full copy replaces
    // all data, so the text sets its size against what is there now.
    if (copy->part) {
        m_restoreConfirm = { QStringLiteral("Вернуть записи из копии?"),
                             QStringLiteral("Вернутся: %1. Они заменят эти записи в текущих данных, остальные данные "
                                            "не изменятся. Изменения уйдут в семью, как любая правка.")
                                 .arg(SyncCopiesTexts::contents(*copy)),
                             QStringLiteral("Вернуть") };
    } else {
        // Sums the records over the schema's kinds: kinds holding 3, 0 and 5 make 8. Without a
        // store it stays 0.
        int now = 0;
        if (m_env.store)
            for (const EntitySpec *entity : m_env.store->schema().entities)
                now += int(m_env.store->records(entity->kind).size());
        m_restoreConfirm = { QStringLiteral("Заменить данные копией?"),
                             QStringLiteral("В копии %1, в данных сейчас %2. Все данные на этом устройстве будут "
                                            "заменены копией, и данные семьи в облаке станут такими же — у всех "
                                            "участников. Текущие данные останутся в списке сохранённых копий.")
                                 .arg(SyncCopiesTexts::records(copy->records), SyncCopiesTexts::records(now)),
                             QStringLiteral("Заменить") };
    }
    // Sent separately because setShowingRestoreConfirm() is silent when the question is already
    // open, and the new wording would then go unannounced.
    emit dialogsChanged();
    setShowingRestoreConfirm(true);
}

// Checks the conditions again, as they may have changed since the question was asked.
void AccountSheetModel::restoreCopy()
{
    setShowingRestoreConfirm(false);
    if (!m_service || !m_env.store || !copiesEnabled() || m_restoreCopyId.isEmpty())
        return;
    m_isRestoring = true;
    m_syncError.reset();
    emit changed();
    QPointer<AccountSheetModel> self(this);
    // The exchange empties the stored id while handing it over, so one confirmation starts one
    // restore and a repeated call returns early.
    m_service->sync().restoreCopy(*m_env.store, std::exchange(m_restoreCopyId, QString()),
                                  [self](const std::optional<AccountError> &error) {
                                      if (!self)
                                          return;
                                      if (error)
                                          self->m_syncError = errorText(*error);
                                      self->m_isRestoring = false;
                                      emit self->changed();
                                  });
}

// The answer comes at once, without a completion. Only a failure is announced here; the rows
// follow the coordinator's copiesChanged signal.
void AccountSheetModel::removeCopy(const QString &copyId)
{
    if (!m_service || !copiesEnabled())
        return;
    if (!m_service->sync().removeCopy(copyId)) {
        m_syncError = QStringLiteral("Не удалось удалить копию");
        emit changed();
    }
}

} // namespace tarvelo
