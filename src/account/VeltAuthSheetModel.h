#pragma once

#include "account/AuthWebNavigation.h"
#include "account/SignInServices.h"
#include "account/VeltAccountPickerModel.h"
#include "account/VeltAuthFlow.h"
#include "ui/screen/TextStart.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

struct SavedVeltAccount;

/// Fixed texts of the sign-in sheet.
struct VeltAuthSheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(veltAuthSheetLabels)
    Q_PROPERTY(QString back MEMBER back CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString alertTitle MEMBER alertTitle CONSTANT)
    Q_PROPERTY(QString connectionTitle MEMBER connectionTitle CONSTANT)
    Q_PROPERTY(QString connectionMessage MEMBER connectionMessage CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
    Q_PROPERTY(QString webUnavailableTitle MEMBER webUnavailableTitle CONSTANT)
    Q_PROPERTY(QString webUnavailableMessage MEMBER webUnavailableMessage CONSTANT)
public:
    QString back = QStringLiteral("Назад");
    QString done = QStringLiteral("Готово");
    QString alertTitle = QStringLiteral("Не удалось войти");
    QString connectionTitle = QStringLiteral("Нет соединения");
    QString connectionMessage =
        QStringLiteral("Страница входа не открылась. Проверь подключение к интернету и попробуй ещё раз.");
    QString retry = QStringLiteral("Повторить");
    QString webUnavailableTitle = QStringLiteral("Вход недоступен");
    QString webUnavailableMessage =
        QStringLiteral("Не удалось запустить встроенный браузер для страницы входа. Перезапусти приложение "
                       "и попробуй ещё раз.");
};

/// The sign-in sheet: the saved accounts or the maker's web page, the sign-in with a pair the
/// page captured, the switch to a saved account, the removal of one, and the back button's
/// way through the page history, the picker and out.
///
/// Work the sheet starts (clearing cookies, a sign-in, a switch) goes on when the sheet is
/// closed meanwhile; what it would still change here is then dropped.
class VeltAuthSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Step {
        Picker,   ///< the saved accounts
        WebLogin, ///< the web sign-in page
    };
    Q_ENUM(Step)

private:
    Q_PROPERTY(tarvelo::VeltAuthSheetLabels labels READ labels CONSTANT)
    /// Why the sheet was opened (VeltAuthFlow); the opener sets it before the sheet appears.
    Q_PROPERTY(int flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(Step step READ step NOTIFY changed)
    /// Inline title: "Новый аккаунт" on the page; "Сменить аккаунт" or "Вход" on the picker.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// A sign-in or a switch runs.
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY changed)
    /// The maker's cookies are being removed before the page.
    Q_PROPERTY(bool isPreparingWebLogin READ isPreparingWebLogin NOTIFY changed)
    /// Either of the two: the content is dimmed and both bar buttons are off.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// "Готовим вход…" while preparing, else "Подключаем VeltID…".
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    /// The start of the text of the alert "Не удалось войти"; empty when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool showsError READ showsError NOTIFY changed)
    /// The page could not be reached: "Нет соединения" with "Повторить" covers it.
    Q_PROPERTY(bool showsConnectionError READ showsConnectionError NOTIFY changed)
    /// The web engine cannot start: the alert "Вход недоступен" shows (after a sign-in error's
    /// alert, when both are due) and no page is loaded.
    Q_PROPERTY(bool showsWebUnavailable READ showsWebUnavailable NOTIFY changed)
    /// The web page's back history; a new one with every new account asked for.
    Q_PROPERTY(tarvelo::AuthWebNavigation *webNavigation READ webNavigation NOTIFY webNavigationChanged)
    /// Identity of the current web page: a new value is a new page, loaded afresh.
    Q_PROPERTY(QString webLoginSessionID READ webLoginSessionID NOTIFY changed)
    /// The identity of the web page to show now, empty on the picker: each change means the
    /// page (re)loads or goes.
    Q_PROPERTY(QString webStepKey READ webStepKey NOTIFY changed)
    /// The maker's sign-in page.
    Q_PROPERTY(QUrl signInPageURL READ signInPageURL CONSTANT)
    /// The picker step's content.
    Q_PROPERTY(tarvelo::VeltAccountPickerModel *picker READ picker CONSTANT)

public:
    /// Works with the app's services.
    explicit VeltAuthSheetModel(QObject *parent = nullptr);
    VeltAuthSheetModel(const SignInServices &services, QObject *parent = nullptr);

    [[nodiscard]] VeltAuthSheetLabels labels() const { return {}; }
    [[nodiscard]] int flow() const { return m_flow; }
    void setFlow(int flow);
    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool isConnecting() const { return m_isConnecting; }
    [[nodiscard]] bool isPreparingWebLogin() const { return m_isPreparingWebLogin; }
    [[nodiscard]] bool busy() const { return m_isConnecting || m_isPreparingWebLogin; }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString errorMessage() const { return textStart(m_errorMessage); }
    [[nodiscard]] bool showsError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] bool showsConnectionError() const;
    [[nodiscard]] bool showsWebUnavailable() const { return m_webUnavailable && !showsError(); }
    [[nodiscard]] AuthWebNavigation *webNavigation() const { return m_webNavigation; }
    [[nodiscard]] QString webLoginSessionID() const { return m_webLoginSessionID; }
    [[nodiscard]] QString webStepKey() const
    {
        return m_step == WebLogin && !m_webUnavailable ? m_webLoginSessionID : QString();
    }
    [[nodiscard]] QUrl signInPageURL() const;
    [[nodiscard]] VeltAccountPickerModel *picker() const { return m_picker; }

    /// The sheet appears: everything starts afresh, on the picker when there are saved
    /// accounts or the flow is a switch, else on a fresh web page once the cookies are gone.
    Q_INVOKABLE void appeared();
    /// "Войти в другой аккаунт": cookies cleared, then a fresh page with a new history.
    Q_INVOKABLE void addAnotherAccount();
    /// The page captured a pair: signs in with it; ignored while a sign-in or switch runs.
    Q_INVOKABLE void handleAuthenticated(const QString &userID, const QString &authToken);
    /// A saved account was chosen: switches to it; a failure shows the alert and the page.
    Q_INVOKABLE void selectSavedAccount(const QString &id);
    /// A saved account's removal was confirmed; the signed-in one is also signed out of.
    Q_INVOKABLE void removeSavedAccount(const QString &id);
    /// "Назад": back in the page's history, else to the picker when accounts are saved, else out.
    Q_INVOKABLE void goBackOrClose();
    /// The alert closed.
    Q_INVOKABLE void dismissError();
    /// "Повторить" on "Нет соединения": the page loads again.
    Q_INVOKABLE void retryWebPage();
    /// The web page's file could not be loaded (the web engine's module is missing).
    Q_INVOKABLE void webStepFailed();
    /// The alert "Вход недоступен" closed: back to the picker, or out when it has nothing to
    /// offer (a first sign-in).
    Q_INVOKABLE void dismissWebUnavailable();

signals:
    void flowChanged();
    void changed();
    void webNavigationChanged();
    /// The sheet should close.
    void closeRequested();
    /// A sign-in or a switch succeeded, after the sheet was asked to close.
    void completed();

private:
    [[nodiscard]] bool hasSavedAccounts() const;
    /// Clears the maker's cookies, then shows a fresh page (with a new history when asked).
    void prepareWebLogin(bool newNavigation);
    void select(const SavedVeltAccount &account);
    void remove(const SavedVeltAccount &account);
    /// A sign-in or switch ended: the permission once, then close on success.
    void finishConnecting(const std::optional<QString> &error, bool toWebStepOnFailure);
    void setStep(Step step);
    /// Moves to the web page when the web engine can start; otherwise raises its alert.
    void showWebStep();
    /// A new navigation state for a new page history; the old one goes once its page has.
    void replaceNavigation();

    SignInServices m_services;
    VeltAccountPickerModel *m_picker;
    int m_flow = VeltAuthFlow::Login;
    Step m_step = Picker;
    bool m_isConnecting = false;
    bool m_isPreparingWebLogin = false;
    QString m_errorMessage;
    QPointer<AuthWebNavigation> m_webNavigation;
    bool m_webUnavailable = false;
    QString m_webLoginSessionID;
};

} // namespace tarvelo
