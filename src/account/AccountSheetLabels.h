/*
 * Holds the account sheet's fixed Russian wording in one value type that QML reads through
 * constant properties. Texts that depend on ownership, a running operation or a chosen copy are
 * not here; AccountSheetModel works those out.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the account sheet.
struct AccountSheetLabels {
    // A gadget has properties but no signals, so the labels are declared CONSTANT and a binding
    // reads them without waiting for a change. A new label needs both a member below and a
    // property line here to be visible to QML.
    Q_GADGET
    QML_VALUE_TYPE(accountSheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString close MEMBER close CONSTANT)
    Q_PROPERTY(QString signIn MEMBER signIn CONSTANT)
    Q_PROPERTY(QString signInCaption MEMBER signInCaption CONSTANT)
    Q_PROPERTY(QString switchAccount MEMBER switchAccount CONSTANT)
    Q_PROPERTY(QString signOut MEMBER signOut CONSTANT)
    Q_PROPERTY(QString yourRights MEMBER yourRights CONSTANT)
    Q_PROPERTY(QString inviteHeading MEMBER inviteHeading CONSTANT)
    Q_PROPERTY(QString invitePrompt MEMBER invitePrompt CONSTANT)
    Q_PROPERTY(QString inviteCanAdd MEMBER inviteCanAdd CONSTANT)
    Q_PROPERTY(QString inviteCanEdit MEMBER inviteCanEdit CONSTANT)
    Q_PROPERTY(QString inviteCanDelete MEMBER inviteCanDelete CONSTANT)
    Q_PROPERTY(QString sendInvite MEMBER sendInvite CONSTANT)
    Q_PROPERTY(QString members MEMBER members CONSTANT)
    Q_PROPERTY(QString memberCanAdd MEMBER memberCanAdd CONSTANT)
    Q_PROPERTY(QString memberCanEdit MEMBER memberCanEdit CONSTANT)
    Q_PROPERTY(QString memberCanDelete MEMBER memberCanDelete CONSTANT)
    Q_PROPERTY(QString syncHeading MEMBER syncHeading CONSTANT)
    Q_PROPERTY(QString lastSync MEMBER lastSync CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString pullConfirmTitle MEMBER pullConfirmTitle CONSTANT)
    Q_PROPERTY(QString pullConfirmMessage MEMBER pullConfirmMessage CONSTANT)
    Q_PROPERTY(QString pullConfirmAction MEMBER pullConfirmAction CONSTANT)
    Q_PROPERTY(QString copiesHeading MEMBER copiesHeading CONSTANT)
    Q_PROPERTY(QString restoreCopy MEMBER restoreCopy CONSTANT)
    Q_PROPERTY(QString removeCopy MEMBER removeCopy CONSTANT)

public:
    QString title = QStringLiteral("Аккаунт");
    QString close = QStringLiteral("Закрыть");
    QString signIn = QStringLiteral("Войти с VeltID");
    // The line break is part of the text and puts the two sentences on separate lines.
    QString signInCaption = QStringLiteral("Один аккаунт на iOS и Android.\nСемья видит одни данные.");
    QString switchAccount = QStringLiteral("Сменить аккаунт");
    QString signOut = QStringLiteral("Выйти");
    QString yourRights = QStringLiteral("Ваши права");
    QString inviteHeading = QStringLiteral("Пригласить второго человека");
    QString invitePrompt = QStringLiteral("Email VeltID");
    // These three name the same rights, in the same order, as the flags
    // AccountSheetModel::sendInvite() passes on: add, edit, delete.
    QString inviteCanAdd = QStringLiteral("Может добавлять");
    QString inviteCanEdit = QStringLiteral("Может редактировать");
    QString inviteCanDelete = QStringLiteral("Может удалять");
    QString sendInvite = QStringLiteral("Отправить приглашение");
    /// The sheet of all the household's members.
    QString members = QStringLiteral("Участники семьи");
    // The rights of an existing member, worded as nouns where the invitation uses phrases.
    QString memberCanAdd = QStringLiteral("Добавление");
    QString memberCanEdit = QStringLiteral("Редактирование");
    QString memberCanDelete = QStringLiteral("Удаление");
    QString syncHeading = QStringLiteral("Синхронизация");
    QString lastSync = QStringLiteral("Обновлено");
    QString status = QStringLiteral("Статус");
    // A pull replaces what is on the device, so this question stands between askPull() and
    // pullFromCloud().
    QString pullConfirmTitle = QStringLiteral("Заменить локальные данные?");
    // The message quotes the upload button by its caption, which AccountSheetModel::pushText()
    // returns while idle. Change both together, or the advice points at a button that does not
    // exist.
    QString pullConfirmMessage = QStringLiteral(
        "Текущие данные на этом устройстве будут удалены и заменены версией из облака. "
        "Если здесь более новые записи — сначала нажми «Сохранить в облако».");
    // Matches the idle text of AccountSheetModel::pullText(), so the button that asks and the one
    // that confirms read alike.
    QString pullConfirmAction = QStringLiteral("Получить из облака");
    QString copiesHeading = QStringLiteral("Сохранённые копии");
    // Restoring goes through a question whose title, message and action are composed for the
    // chosen copy in askRestoreCopy().
    QString restoreCopy = QStringLiteral("Восстановить");
    QString removeCopy = QStringLiteral("Удалить");
};

} // namespace tarvelo
