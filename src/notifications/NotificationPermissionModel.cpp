/*
 * Gives QML a view of the notification centre without keeping a copy of its state. Reads ask the
 * centre at the time of the call, and actions go straight to it; the centre's signals then come
 * back as changed(), which makes bindings read again. Once the centre is destroyed, the reads fall
 * back to fixed answers and the actions do nothing.
 */
#include "notifications/NotificationPermissionModel.h"

#include "notifications/AppNotifications.h"
#include "notifications/NotificationCenter.h"

namespace tarvelo {

// The shared centre is looked up once, here; a later NotificationCenter::setShared() does not move
// an existing model to the new one.
NotificationPermissionModel::NotificationPermissionModel(QObject *parent)
    : NotificationPermissionModel(NotificationCenter::shared(), parent)
{
}

NotificationPermissionModel::NotificationPermissionModel(NotificationCenter &center, QObject *parent)
    : QObject(parent), m_center(&center)
{
    // Signal is joined to signal: whichever of the three fires, all properties notified by
    // changed() are read again, even those whose value stayed the same.
    connect(&center, &NotificationCenter::promptChanged, this, &NotificationPermissionModel::changed);
    connect(&center, &NotificationCenter::settingsPageChanged, this, &NotificationPermissionModel::changed);
    connect(&center, &NotificationCenter::authorizationChanged, this, &NotificationPermissionModel::changed);
}

bool NotificationPermissionModel::promptVisible() const
{
    return m_center && m_center->isPromptPending();
}

bool NotificationPermissionModel::pageVisible() const
{
    return m_center && m_center->isSettingsPageOpen();
}

bool NotificationPermissionModel::allowed() const
{
    // An undecided permission reads as off, just like a refused one; only statusText() tells the
    // two apart.
    return m_center && m_center->authorizationStatus() == NotificationAuthorization::authorized;
}

QString NotificationPermissionModel::statusText() const
{
    // With the centre gone the text is that of a permission not asked for yet. There is no default
    // label, so a compiler can warn when an enumerator is added without a case.
    switch (m_center ? m_center->authorizationStatus() : NotificationAuthorization::notDetermined) {
    case NotificationAuthorization::authorized:
        return QStringLiteral("Tarvelo показывает напоминания о платежах, датах и настроении.");
    case NotificationAuthorization::denied:
        return QStringLiteral("Напоминания не показываются.");
    case NotificationAuthorization::notDetermined:
        break;
    }
    return QStringLiteral("Разрешение ещё не запрашивалось.");
}

QString NotificationPermissionModel::promptTitle()
{
    return QStringLiteral("«Tarvelo» хочет присылать уведомления");
}

QString NotificationPermissionModel::promptMessage()
{
    return QStringLiteral("Напоминания о платежах, доходах, важных датах, цикле и настроении.");
}

QString NotificationPermissionModel::allowText()
{
    return QStringLiteral("Разрешить");
}

QString NotificationPermissionModel::denyText()
{
    return QStringLiteral("Не разрешать");
}

QString NotificationPermissionModel::pageTitle()
{
    return QStringLiteral("Уведомления");
}

QString NotificationPermissionModel::switchText()
{
    return QStringLiteral("Разрешить уведомления");
}

QString NotificationPermissionModel::pageNote()
{
    return QStringLiteral("Напоминания приходят, пока Tarvelo запущен.");
}

void NotificationPermissionModel::allow()
{
    if (m_center)
        m_center->answerPrompt(true);
}

void NotificationPermissionModel::deny()
{
    if (m_center)
        m_center->answerPrompt(false);
}

void NotificationPermissionModel::setAllowed(bool value)
{
    // Switching off stores a refusal, so the page cannot bring back the undecided state.
    if (m_center)
        m_center->setAuthorization(value ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
}

void NotificationPermissionModel::openSystemSettings()
{
    // The qualified name is needed: inside this class the plain one finds the member, which takes
    // no argument and hides the free function.
    if (m_center)
        tarvelo::openSystemSettings(*m_center);
}

void NotificationPermissionModel::closePage()
{
    if (m_center)
        m_center->closeSettingsPage();
}

} // namespace tarvelo
