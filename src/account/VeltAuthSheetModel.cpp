/*
 * Drives the sign-in sheet between the saved-account picker and the web page, and hands the chosen
 * or captured credentials to the account service. A web login first clears cookies, then gets a
 * new page identity and moves to the page. A sign-in or switch sets the connecting flag, waits for
 * the service, asks for the notification permission on success and ends in finishConnecting, which
 * closes the sheet or shows the error. Most properties share the one changed signal, so methods
 * alter their fields first and emit it afterwards.
 */
#include "account/VeltAuthSheetModel.h"

#include "account/AccountLogging.h"
#include "account/VeltAuthService.h"
#include "account/WebDataCleaner.h"
#include "notifications/NotificationService.h"
#include "platform/WebEngineStart.h"

#include <QUuid>

#include <functional>

namespace tarvelo {

namespace {

/// The notification permission once, then `then`; without a notification service only `then`.
void askPermissionOnceThen(const SignInServices &services, std::function<void()> then)
{
    // Either one missing is enough to skip the question; then runs at once, inside this call.
    if (!services.notifications || !services.settings)
        return then();
    NotificationService::requestAuthorizationOnce(*services.notifications, *services.settings, std::move(then));
}

} // namespace

VeltAuthSheetModel::VeltAuthSheetModel(QObject *parent) : VeltAuthSheetModel(SignInServices::shared(), parent) {}

VeltAuthSheetModel::VeltAuthSheetModel(const SignInServices &services, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_picker(new VeltAccountPickerModel(services.account, this)),
      m_webLoginSessionID(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    replaceNavigation();
    // The picker hands over whole account records, while the invokable methods take an id and look
    // the record up first. Both ways meet in select and remove.
    connect(m_picker, &VeltAccountPickerModel::selected, this, &VeltAuthSheetModel::select);
    connect(m_picker, &VeltAccountPickerModel::addAccountRequested, this, &VeltAuthSheetModel::addAnotherAccount);
    connect(m_picker, &VeltAccountPickerModel::removeRequested, this, &VeltAuthSheetModel::remove);
}

void VeltAuthSheetModel::setFlow(int flow)
{
    if (flow == m_flow)
        return;
    m_flow = flow;
    // Both signals are needed, because the title depends on the flow but is announced through
    // changed.
    emit flowChanged();
    emit changed();
}

QString VeltAuthSheetModel::title() const
{
    if (m_step == WebLogin)
        return QStringLiteral("Новый аккаунт");
    return m_flow == VeltAuthFlow::SwitchAccount ? QStringLiteral("Сменить аккаунт") : QStringLiteral("Вход");
}

QString VeltAuthSheetModel::progressText() const
{
    return m_isPreparingWebLogin ? QStringLiteral("Готовим вход…") : QStringLiteral("Подключаем VeltID…");
}

QUrl VeltAuthSheetModel::signInPageURL() const
{
    // Without an account service the production endpoints supply the address, so the property has
    // a value in that case too.
    return (m_services.account ? m_services.account->client().endpoints() : VeltEndpoints::production()).signInPageURL();
}

bool VeltAuthSheetModel::hasSavedAccounts() const
{
    return m_services.account && !m_services.account->accountStore().accounts().isEmpty();
}

bool VeltAuthSheetModel::showsConnectionError() const
{
    // An engine that cannot start takes precedence, so the connection message and the unavailable
    // alert do not compete for the same page.
    return m_step == WebLogin && !m_webUnavailable && m_webNavigation && m_webNavigation->loadFailed();
}

void VeltAuthSheetModel::replaceNavigation()
{
    // The old object is kept aside until the member points to the new one and the change is
    // announced, so bindings have moved on before its deletion is scheduled.
    AuthWebNavigation *previous = m_webNavigation;
    m_webNavigation = new AuthWebNavigation(this);
    connect(m_webNavigation, &AuthWebNavigation::loadFailedChanged, this, &VeltAuthSheetModel::changed);
    emit webNavigationChanged();
    // The old page may still be attached to it until it goes.
    if (previous)
        previous->deleteLater();
}

void VeltAuthSheetModel::showWebStep()
{
    m_step = WebLogin;
    // Once set, the flag stays until the alert is dismissed or the sheet appears again, and the
    // engine is not asked meanwhile. This method emits nothing; its callers emit changed after it.
    if (m_webUnavailable)
        return;
    // The engine would end the process where it cannot start; the user gets an alert instead.
    const QString problem = WebEngineStart::problem();
    if (!problem.isEmpty()) {
        qCWarning(lcAccount) << "The sign-in page cannot be shown:" << problem;
        m_webUnavailable = true;
    }
}

void VeltAuthSheetModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit changed();
}

void VeltAuthSheetModel::appeared()
{
    // A sheet presented anew starts from the beginning; a sign-in still running keeps its guard.
    m_step = Picker;
    m_errorMessage.clear();
    m_picker->cancelRemoval();
    m_webUnavailable = false;
    replaceNavigation();
    m_webLoginSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    emit changed();
    if (hasSavedAccounts() || m_flow == VeltAuthFlow::SwitchAccount)
        return;
    // No new navigation is asked for, since a fresh one was made a few steps above.
    prepareWebLogin(false);
}

void VeltAuthSheetModel::addAnotherAccount()
{
    prepareWebLogin(true);
}

void VeltAuthSheetModel::prepareWebLogin(bool newNavigation)
{
    m_isPreparingWebLogin = true;
    emit changed();
    QPointer<VeltAuthSheetModel> self(this);
    WebDataCleaner &cleaner = m_services.webData ? *m_services.webData : WebDataCleaner::shared();
    // The page must wait for this callback: shown earlier, it could still find the previous
    // account's cookies and sign that one in again.
    cleaner.clearCorvathCookies([self, newNavigation] {
        if (!self)
            return;
        if (newNavigation)
            self->replaceNavigation();
        // The navigation is replaced before the identity changes, so the page that loads under the
        // new identity starts with the new history. The single changed after the flag is cleared
        // then shows step, identity and idle state together.
        self->m_webLoginSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        self->showWebStep();
        self->m_isPreparingWebLogin = false;
        emit self->changed();
    });
}

void VeltAuthSheetModel::handleAuthenticated(const QString &userID, const QString &authToken)
{
    // Until finishConnecting clears the flag, a further captured pair is dropped, so one page
    // cannot start two sign-ins. The flag is shared with select, which keeps a switch and a
    // sign-in apart as well.
    if (m_isConnecting)
        return;
    m_isConnecting = true;
    emit changed();
    if (!m_services.account)
        return finishConnecting(errorText(VeltAPIError::notConfigured()), false);
    QPointer<VeltAuthSheetModel> self(this);
    // The callback gets its own copy of the services, because the model and its member may be gone
    // when the reply comes.
    const SignInServices services = m_services;
    m_services.account->signIn(userID, authToken, [self, services](const std::optional<AccountError> &error) {
        if (error) {
            if (self)
                self->finishConnecting(errorText(*error), false);
            return;
        }
        // The permission is asked even when the sheet went meanwhile (the welcome screen
        // makes way for the shell as soon as the account service takes the session).
        askPermissionOnceThen(services, [self] {
            if (self)
                self->finishConnecting(std::nullopt, false);
        });
    });
}

void VeltAuthSheetModel::selectSavedAccount(const QString &id)
{
    if (!m_services.account)
        return;
    // An id no longer in the store is ignored without an error.
    if (const std::optional<SavedVeltAccount> account = m_services.account->accountStore().account(id))
        select(*account);
}

void VeltAuthSheetModel::select(const SavedVeltAccount &account)
{
    if (m_isConnecting)
        return;
    m_isConnecting = true;
    emit changed();
    if (!m_services.account)
        return finishConnecting(errorText(VeltAPIError::notConfigured()), true);
    QPointer<VeltAuthSheetModel> self(this);
    const SignInServices services = m_services;
    // Offline, the service applies the saved account and reports success. Online, a stored token
    // answered with 401 comes back as an error, and the true passed below takes the user to the
    // web page to sign in anew.
    m_services.account->switchAccount(account, [self, services](const std::optional<AccountError> &error) {
        if (error) {
            if (self)
                self->finishConnecting(errorText(*error), true);
            return;
        }
        askPermissionOnceThen(services, [self] {
            if (self)
                self->finishConnecting(std::nullopt, true);
        });
    });
}

void VeltAuthSheetModel::finishConnecting(const std::optional<QString> &error, bool toWebStepOnFailure)
{
    // Cleared before any signal goes out, so whoever reacts to the result can already start
    // another attempt.
    m_isConnecting = false;
    if (error) {
        m_errorMessage = *error;
        // A saved account that failed can be signed in again on the page, with the same page
        // identity and history and without clearing cookies.
        if (toWebStepOnFailure)
            showWebStep();
        emit changed();
        return;
    }
    emit changed();
    emit closeRequested();
    emit completed();
}

void VeltAuthSheetModel::removeSavedAccount(const QString &id)
{
    if (!m_services.account)
        return;
    if (const std::optional<SavedVeltAccount> account = m_services.account->accountStore().account(id))
        remove(*account);
}

void VeltAuthSheetModel::remove(const SavedVeltAccount &account)
{
    VeltAuthService *service = m_services.account;
    if (!service)
        return;
    service->accountStore().remove(account.id);
    // The record is gone from the store by now. Only when it was the signed-in account is there a
    // session to end as well; with nobody signed in the ids differ and the work stops here.
    if (service->userID() != account.id)
        return;
    WebDataCleaner *cleaner = m_services.webData ? m_services.webData : &WebDataCleaner::shared();
    QPointer<VeltAuthService> guard(service);
    // Queued on the service rather than on the sheet, so the sign-out still happens if the sheet
    // closes first. The cookies are cleared one event-loop pass later, after signOut has returned.
    QMetaObject::invokeMethod(
        service,
        [guard, cleaner] {
            if (!guard)
                return;
            guard->signOut();
            QMetaObject::invokeMethod(
                guard.data(), [cleaner] { cleaner->clearCorvathCookies({}); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void VeltAuthSheetModel::goBackOrClose()
{
    if (m_step == WebLogin) {
        if (m_webNavigation) {
            // Refreshed before canGoBack is read, so the decision rests on the page's present
            // history.
            m_webNavigation->refresh();
            if (m_webNavigation->canGoBack()) {
                m_webNavigation->goBack();
                return;
            }
        }
        if (hasSavedAccounts()) {
            // Leaving the web step empties webStepKey, which takes the page away; the sheet itself
            // stays open.
            setStep(Picker);
            return;
        }
    }
    emit closeRequested();
}

void VeltAuthSheetModel::dismissError()
{
    if (m_errorMessage.isEmpty())
        return;
    // When the web engine is unavailable too, clearing the text lets showsWebUnavailable turn
    // true, so the second alert follows the first.
    m_errorMessage.clear();
    emit changed();
}

void VeltAuthSheetModel::retryWebPage()
{
    // Reloads within the same navigation and page identity, so cookies and history are not reset
    // as they are for a new account.
    if (m_webNavigation)
        m_webNavigation->reload();
}

void VeltAuthSheetModel::webStepFailed()
{
    if (m_webUnavailable)
        return;
    qCWarning(lcAccount) << "The sign-in page's web view could not be loaded";
    // The step stays WebLogin, but webStepKey becomes empty and the alert is shown. Closing that
    // alert is what leads back to the picker.
    m_webUnavailable = true;
    emit changed();
}

void VeltAuthSheetModel::dismissWebUnavailable()
{
    if (!m_webUnavailable)
        return;
    m_webUnavailable = false;
    // Set directly instead of through setStep, so that one changed covers both the flag and the
    // step.
    m_step = Picker;
    emit changed();
    // A switch stays on the picker even with no saved accounts, just as appeared does; a plain
    // login without any has nothing to show there and closes.
    if (!hasSavedAccounts() && m_flow != VeltAuthFlow::SwitchAccount)
        emit closeRequested();
}

} // namespace tarvelo
