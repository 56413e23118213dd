#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class NotificationCenter;

/// The permission prompt and the app's own permission page: what they say and what they do.
class NotificationPermissionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The prompt waits for an answer.
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY changed)
    /// The permission page is open.
    Q_PROPERTY(bool pageVisible READ pageVisible NOTIFY changed)
    /// Whether reminders may be shown (the page's switch).
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    /// The page's line under the switch, following the decision.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    /// "«Tarvelo» хочет присылать уведомления" and the line under it.
    Q_PROPERTY(QString promptTitle READ promptTitle CONSTANT)
    Q_PROPERTY(QString promptMessage READ promptMessage CONSTANT)
    /// "Разрешить" and "Не разрешать".
    Q_PROPERTY(QString allowText READ allowText CONSTANT)
    Q_PROPERTY(QString denyText READ denyText CONSTANT)
    /// "Уведомления", "Разрешить уведомления" and the page's note on when reminders arrive.
    Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT)
    Q_PROPERTY(QString switchText READ switchText CONSTANT)
    Q_PROPERTY(QString pageNote READ pageNote CONSTANT)

public:
    /// Follows the shared centre unless given another one.
    explicit NotificationPermissionModel(QObject *parent = nullptr);
    NotificationPermissionModel(NotificationCenter &center, QObject *parent = nullptr);

    [[nodiscard]] bool promptVisible() const;
    [[nodiscard]] bool pageVisible() const;
    [[nodiscard]] bool allowed() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] static QString promptTitle();
    [[nodiscard]] static QString promptMessage();
    [[nodiscard]] static QString allowText();
    [[nodiscard]] static QString denyText();
    [[nodiscard]] static QString pageTitle();
    [[nodiscard]] static QString switchText();
    [[nodiscard]] static QString pageNote();

    /// The prompt's two answers.
    Q_INVOKABLE void allow();
    Q_INVOKABLE void deny();
    /// The page's switch.
    Q_INVOKABLE void setAllowed(bool value);
    Q_INVOKABLE void closePage();
    /// Opens the permission page (where a phone would open the system settings).
    Q_INVOKABLE void openSystemSettings();

signals:
    void changed();

private:
    QPointer<NotificationCenter> m_center;
};

} // namespace tarvelo
