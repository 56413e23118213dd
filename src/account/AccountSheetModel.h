#pragma once

#include "account/AccountResult.h"
#include "account/AccountSheetLabels.h"
#include "account/SyncCopiesModel.h"
#include "account/VeltAuthFlow.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/TextStart.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class AccountMembersModel;
class SyncCopiesModel;
class VeltAuthService;

/// The account sheet: the profile header, signing in, switching and signing out, the household
/// with its members, rights and invitation, and the cloud push and pull. Every text and
/// condition of the sheet is here; the account service does the work and holds the account's
/// state, the sheet keeps only what it was asked on this opening.
class AccountSheetModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("account/AccountMembersModel.h")
    Q_MOC_INCLUDE("account/SyncCopiesModel.h")
    QML_ELEMENT
    /// The main store context (a ModelContext) that the push and the pull work on.
    Q_PROPERTY(QObject *modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    /// Fixed labels of the sheet.
    Q_PROPERTY(tarvelo::AccountSheetLabels labels READ labels CONSTANT)

    /// A session with a loaded profile: the account blocks show instead of the sign-in card.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    /// The signed-in user may manage the household.
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY changed)
    /// The start of the profile's name or the settings' name, or "Гость".
    Q_PROPERTY(QString headerName READ headerName NOTIFY changed)
    /// The e-mail, "VeltID подключён", "Локальный режим" or "Войди, чтобы синхронизировать".
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY changed)
    /// The profile picture's address; empty for none.
    Q_PROPERTY(QString avatarURL READ avatarURL NOTIFY changed)

    /// The start of the household's name, "Семья" without a household.
    Q_PROPERTY(QString householdTitle READ householdTitle NOTIFY changed)
    /// The last household load failed: the start of its text shows in red (a server's text may be long).
    Q_PROPERTY(bool hasHouseholdLoadError READ hasHouseholdLoadError NOTIFY changed)
    Q_PROPERTY(QString householdLoadError READ householdLoadError NOTIFY changed)
    /// The last household action started here failed: the start of its text shows in red.
    Q_PROPERTY(bool hasHouseholdActionError READ hasHouseholdActionError NOTIFY changed)
    Q_PROPERTY(QString householdActionError READ householdActionError NOTIFY changed)
    /// The last invitation or leave started here succeeded: its text shows in green.
    Q_PROPERTY(bool hasHouseholdActionMessage READ hasHouseholdActionMessage NOTIFY changed)
    Q_PROPERTY(QString householdActionMessage READ householdActionMessage NOTIFY changed)
    /// "Ваши права": "Владелец" for the owner, else the rights summary.
    Q_PROPERTY(QString rightsText READ rightsText NOTIFY changed)
    /// The household's members in the server's order.
    Q_PROPERTY(AccountMembersModel *members READ members CONSTANT)

    /// The invitation block shows: the owner with fewer than two active members.
    Q_PROPERTY(bool showsInvite READ showsInvite NOTIFY changed)
    /// The e-mail typed for the next invitation.
    Q_PROPERTY(QString inviteEmail READ inviteEmail WRITE setInviteEmail NOTIFY inviteChanged)
    /// Rights of the next invitation: add and edit on, delete off at first.
    Q_PROPERTY(bool inviteCanAdd READ inviteCanAdd WRITE setInviteCanAdd NOTIFY inviteChanged)
    Q_PROPERTY(bool inviteCanEdit READ inviteCanEdit WRITE setInviteCanEdit NOTIFY inviteChanged)
    Q_PROPERTY(bool inviteCanDelete READ inviteCanDelete WRITE setInviteCanDelete NOTIFY inviteChanged)
    /// "Отправить приглашение" is enabled: the e-mail is not blank.
    Q_PROPERTY(bool canSendInvite READ canSendInvite NOTIFY inviteChanged)

    /// The leave button shows: everyone but an owner with a second active member.
    Q_PROPERTY(bool showsLeave READ showsLeave NOTIFY changed)
    /// "Распустить семью" for the owner, else "Выйти из семьи".
    Q_PROPERTY(QString leaveText READ leaveText NOTIFY changed)
    /// The leave confirmation: title, message and its destructive button.
    Q_PROPERTY(QString leaveConfirmTitle READ leaveConfirmTitle NOTIFY changed)
    Q_PROPERTY(QString leaveConfirmMessage READ leaveConfirmMessage NOTIFY changed)
    Q_PROPERTY(QString leaveConfirmAction READ leaveConfirmAction NOTIFY changed)
    /// The leave confirmation is up.
    Q_PROPERTY(bool showingLeaveConfirm READ showingLeaveConfirm WRITE setShowingLeaveConfirm NOTIFY dialogsChanged)

    /// The "Обновлено" row shows: a sync was recorded.
    Q_PROPERTY(bool showsLastSync READ showsLastSync NOTIFY changed)
    /// "Обновлено 05.03.26 в 14:07".
    Q_PROPERTY(QString lastSyncText READ lastSyncText NOTIFY changed)
    /// The start of the service's status line.
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY changed)
    /// The last push or pull started here failed: the start of its text shows in red.
    Q_PROPERTY(bool hasSyncError READ hasSyncError NOTIFY changed)
    Q_PROPERTY(QString syncError READ syncError NOTIFY changed)
    /// A push or a pull started here is running.
    Q_PROPERTY(bool isPushing READ isPushing NOTIFY changed)
    Q_PROPERTY(bool isPulling READ isPulling NOTIFY changed)
    /// "Сохранение…" while pushing, else "Сохранить в облако".
    Q_PROPERTY(QString pushText READ pushText NOTIFY changed)
    /// Nothing runs and the user has at least one right.
    Q_PROPERTY(bool pushEnabled READ pushEnabled NOTIFY changed)
    /// "Загрузка…" while pulling, else "Получить из облака".
    Q_PROPERTY(QString pullText READ pullText NOTIFY changed)
    /// Neither a push nor a pull runs.
    Q_PROPERTY(bool pullEnabled READ pullEnabled NOTIFY changed)
    /// The pull confirmation is up.
    Q_PROPERTY(bool showingPullConfirm READ showingPullConfirm WRITE setShowingPullConfirm NOTIFY dialogsChanged)

    /// The copies the sync kept, newest first; the block shows when there is one, or when
    /// copies went for the size bound.
    Q_PROPERTY(SyncCopiesModel *copies READ copies CONSTANT)
    Q_PROPERTY(bool showsCopies READ showsCopies NOTIFY changed)
    /// "Удалено старых копий: N" once copies holding records no newer copy held went for the
    /// size bound; empty before.
    Q_PROPERTY(QString copiesDroppedText READ copiesDroppedText NOTIFY changed)
    /// A restore started here is running: the copies' buttons wait.
    Q_PROPERTY(bool copiesEnabled READ copiesEnabled NOTIFY changed)
    /// The restore confirmation is up.
    Q_PROPERTY(bool showingRestoreConfirm READ showingRestoreConfirm WRITE setShowingRestoreConfirm NOTIFY dialogsChanged)
    /// What the confirmation says of the copy asked for: a whole copy, its records against the
    /// data now and that the household's data changes too; a part, the records that go back.
    Q_PROPERTY(QString restoreConfirmTitle READ restoreConfirmTitle NOTIFY dialogsChanged)
    Q_PROPERTY(QString restoreConfirmMessage READ restoreConfirmMessage NOTIFY dialogsChanged)
    Q_PROPERTY(QString restoreConfirmAction READ restoreConfirmAction NOTIFY dialogsChanged)

    /// The sign-in sheet is up.
    Q_PROPERTY(bool showingAuth READ showingAuth WRITE setShowingAuth NOTIFY dialogsChanged)
    /// Why the sign-in sheet is open: VeltAuthFlow.Login or VeltAuthFlow.SwitchAccount.
    Q_PROPERTY(int authFlow READ authFlow NOTIFY dialogsChanged)

public:
    /// The member rights a toggle changes.
    enum Right { Add, Edit, Delete };
    Q_ENUM(Right)

    /// QML: the app's account service and screen environment.
    explicit AccountSheetModel(QObject *parent = nullptr);
    /// Tests: a given environment and service.
    AccountSheetModel(const ScreenEnvironment &env, VeltAuthService *service, QObject *parent = nullptr);
    ~AccountSheetModel() override;

    [[nodiscard]] QObject *modelContext() const;
    void setModelContext(QObject *context);
    [[nodiscard]] static AccountSheetLabels labels() { return {}; }

    [[nodiscard]] bool signedIn() const { return m_state.signedIn; }
    [[nodiscard]] bool isOwner() const { return m_state.owner; }
    [[nodiscard]] QString headerName() const { return m_state.headerName; }
    [[nodiscard]] QString headerSubtitle() const { return m_state.headerSubtitle; }
    [[nodiscard]] QString avatarURL() const { return m_state.avatarURL; }
    [[nodiscard]] QString householdTitle() const { return m_state.householdTitle; }
    [[nodiscard]] bool hasHouseholdLoadError() const { return m_state.householdLoadError.has_value(); }
    [[nodiscard]] QString householdLoadError() const { return textStart(m_state.householdLoadError.value_or(QString())); }
    [[nodiscard]] bool hasHouseholdActionError() const { return m_householdActionError.has_value(); }
    [[nodiscard]] QString householdActionError() const { return textStart(m_householdActionError.value_or(QString())); }
    [[nodiscard]] bool hasHouseholdActionMessage() const { return m_householdActionMessage.has_value(); }
    [[nodiscard]] QString householdActionMessage() const { return m_householdActionMessage.value_or(QString()); }
    [[nodiscard]] QString rightsText() const;
    /// "Только просмотр", "Редактирование и удаление" or "Только редактирование".
    [[nodiscard]] QString rightsSummary() const { return m_state.rightsSummary; }
    /// Members whose status is "active" exactly.
    [[nodiscard]] int activeCount() const { return m_state.activeCount; }
    [[nodiscard]] AccountMembersModel *members() const { return m_members; }

    [[nodiscard]] bool showsInvite() const;
    [[nodiscard]] QString inviteEmail() const { return m_inviteEmail; }
    void setInviteEmail(const QString &email);
    [[nodiscard]] bool inviteCanAdd() const { return m_inviteCanAdd; }
    void setInviteCanAdd(bool on);
    [[nodiscard]] bool inviteCanEdit() const { return m_inviteCanEdit; }
    void setInviteCanEdit(bool on);
    [[nodiscard]] bool inviteCanDelete() const { return m_inviteCanDelete; }
    void setInviteCanDelete(bool on);
    [[nodiscard]] bool canSendInvite() const;

    [[nodiscard]] bool showsLeave() const;
    [[nodiscard]] QString leaveText() const;
    [[nodiscard]] QString leaveConfirmTitle() const;
    [[nodiscard]] QString leaveConfirmMessage() const;
    [[nodiscard]] QString leaveConfirmAction() const;
    [[nodiscard]] bool showingLeaveConfirm() const { return m_showingLeaveConfirm; }
    void setShowingLeaveConfirm(bool on);

    [[nodiscard]] bool showsLastSync() const { return !m_state.lastSyncText.isEmpty(); }
    [[nodiscard]] QString lastSyncText() const { return m_state.lastSyncText; }
    [[nodiscard]] QString syncStatus() const { return textStart(m_state.syncStatus); }
    [[nodiscard]] bool hasSyncError() const { return m_syncError.has_value(); }
    [[nodiscard]] QString syncError() const { return textStart(m_syncError.value_or(QString())); }
    [[nodiscard]] bool isPushing() const { return m_isPushing; }
    [[nodiscard]] bool isPulling() const { return m_isPulling; }
    [[nodiscard]] QString pushText() const;
    [[nodiscard]] bool pushEnabled() const;
    [[nodiscard]] QString pullText() const;
    [[nodiscard]] bool pullEnabled() const;
    [[nodiscard]] bool showingPullConfirm() const { return m_showingPullConfirm; }
    void setShowingPullConfirm(bool on);

    [[nodiscard]] SyncCopiesModel *copies() const { return m_copies; }
    [[nodiscard]] bool showsCopies() const;
    [[nodiscard]] QString copiesDroppedText() const;
    [[nodiscard]] bool copiesEnabled() const { return !m_isRestoring && !m_isPushing && !m_isPulling; }
    [[nodiscard]] bool showingRestoreConfirm() const { return m_showingRestoreConfirm; }
    [[nodiscard]] QString restoreConfirmTitle() const { return m_restoreConfirm.title; }
    [[nodiscard]] QString restoreConfirmMessage() const { return m_restoreConfirm.message; }
    [[nodiscard]] QString restoreConfirmAction() const { return m_restoreConfirm.action; }
    void setShowingRestoreConfirm(bool on);

    [[nodiscard]] bool showingAuth() const { return m_showingAuth; }
    void setShowingAuth(bool on);
    [[nodiscard]] int authFlow() const { return m_authFlow; }

    /// Re-reads everything shown from the account service and the settings.
    Q_INVOKABLE void recompute();

    /// The sheet came on screen: refreshes the profile, then loads the household.
    Q_INVOKABLE void appear();
    /// The sheet went away: the appearance work stops touching anything.
    Q_INVOKABLE void disappear();
    /// "Закрыть".
    Q_INVOKABLE void close();

    /// "Войти с VeltID": the sign-in sheet to sign in.
    Q_INVOKABLE void openSignIn();
    /// "Сменить аккаунт": the sign-in sheet to change accounts.
    Q_INVOKABLE void openSwitchAccount();
    /// The sign-in sheet signed in or switched: a switch closes this sheet too.
    Q_INVOKABLE void authCompleted();
    /// "Выйти": signs out, has the sign-in cookies cleared and closes the sheet.
    Q_INVOKABLE void signOutAndClose();

    /// "Отправить приглашение".
    Q_INVOKABLE void sendInvite();
    /// The leave button: asks first.
    Q_INVOKABLE void askLeave();
    /// The confirmed leave, or the owner's dissolving of the household.
    Q_INVOKABLE void leaveOrDissolve();
    /// Removes the member at once.
    Q_INVOKABLE void removeMember(const QString &memberId);
    /// A member's right toggle: that right set to `on`, the other two as the service holds them.
    Q_INVOKABLE void setMemberRight(const QString &memberId, tarvelo::AccountSheetModel::Right right, bool on);
    /// Changes a member's three rights, then reloads the household.
    void updateMemberRights(const QString &memberId, bool canAdd, bool canEdit, bool canDelete);

    /// "Сохранить в облако".
    Q_INVOKABLE void pushToCloud();
    /// "Получить из облака": asks first.
    Q_INVOKABLE void askPull();
    /// The confirmed pull: the cloud's data replaces this device's.
    Q_INVOKABLE void pullFromCloud();

    /// "Восстановить" on a kept copy: asks first.
    Q_INVOKABLE void askRestoreCopy(const QString &copyId);
    /// The confirmed restore: a whole copy replaces the store, whose content is kept in turn; a
    /// part's records go back into the data.
    Q_INVOKABLE void restoreCopy();
    /// "Удалить" on a kept copy.
    Q_INVOKABLE void removeCopy(const QString &copyId);

signals:
    void modelContextChanged();
    void changed();
    void inviteChanged();
    void dialogsChanged();
    /// The sheet should close (after "Закрыть", a sign-out or an account switch).
    void closeRequested();

private:
    /// What the sheet shows of the account service and the settings.
    struct State {
        bool signedIn = false;
        bool owner = false;
        QString headerName;
        QString headerSubtitle;
        QString avatarURL;
        QString householdTitle;
        std::optional<QString> householdLoadError;
        QString rightsSummary;
        int activeCount = 0;
        bool canWrite = false;
        QString lastSyncText;
        QString syncStatus;
    };

    void connectService();
    [[nodiscard]] std::vector<SyncCopyRow> copyRows() const;
    [[nodiscard]] AppSettingsStore &settings() const { return m_env.settingsStore(); }
    [[nodiscard]] static QString errorOf(const AccountError &error) { return errorText(error); }

    ScreenEnvironment m_env;
    QPointer<VeltAuthService> m_service;
    AccountMembersModel *m_members;
    SyncCopiesModel *m_copies;
    State m_state;

    QString m_inviteEmail;
    bool m_inviteCanAdd = true;
    bool m_inviteCanEdit = true;
    bool m_inviteCanDelete = false;
    std::optional<QString> m_syncError;
    std::optional<QString> m_householdActionError;
    std::optional<QString> m_householdActionMessage;
    bool m_isPushing = false;
    bool m_isPulling = false;
    bool m_showingLeaveConfirm = false;
    bool m_showingPullConfirm = false;
    bool m_showingRestoreConfirm = false;
    bool m_isRestoring = false;
    /// The copy the restore confirmation is about, and what it says.
    QString m_restoreCopyId;
    struct RestoreConfirm {
        QString title;
        QString message;
        QString action;
    } m_restoreConfirm;
    bool m_showingAuth = false;
    int m_authFlow = VeltAuthFlow::Login;
    /// Moves on at each appearance and disappearance: only the current appearance's work applies.
    quint64 m_appearance = 0;
};

} // namespace tarvelo
