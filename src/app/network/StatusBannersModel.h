#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class NetworkMonitor;
class SaveFailureNotice;

/// What the status strips at the top of the shell show: that changes wait unsaved (for as long
/// as they do), "Нет интернета" while offline (or while the account status says the server is
/// unreachable), and the update announcement. The shell feeds in the account status and the
/// available update.
class StatusBannersModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Whether the update strip may appear (false on the settings tab).
    Q_PROPERTY(bool showUpdate READ showUpdate WRITE setShowUpdate NOTIFY changed)
    /// The account service's status text.
    Q_PROPERTY(QString syncStatus READ syncStatus WRITE setSyncStatus NOTIFY changed)
    /// Whether a newer build is available, its version, build number and install page.
    Q_PROPERTY(bool hasUpdate READ hasUpdate WRITE setHasUpdate NOTIFY changed)
    Q_PROPERTY(QString updateVersion READ updateVersion WRITE setUpdateVersion NOTIFY changed)
    Q_PROPERTY(int updateBuild READ updateBuild WRITE setUpdateBuild NOTIFY changed)
    Q_PROPERTY(QUrl updateInstallUrl READ updateInstallUrl WRITE setUpdateInstallUrl NOTIFY changed)

    /// Whether the red strip of changes waiting unsaved shows, and its text, symbol and colour.
    Q_PROPERTY(bool showsUnsaved READ showsUnsaved NOTIFY changed)
    Q_PROPERTY(QString unsavedText READ unsavedText NOTIFY changed)
    Q_PROPERTY(QString unsavedSymbol READ unsavedSymbol CONSTANT)
    Q_PROPERTY(QColor unsavedColor READ unsavedColor CONSTANT)
    /// Whether the red offline strip shows, and its text and symbol.
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText CONSTANT)
    Q_PROPERTY(QString offlineSymbol READ offlineSymbol CONSTANT)
    Q_PROPERTY(QColor offlineColor READ offlineColor CONSTANT)
    /// Whether the accent update strip shows, and its text and symbol.
    Q_PROPERTY(bool showsUpdateStrip READ showsUpdateStrip NOTIFY changed)
    Q_PROPERTY(QString updateText READ updateText NOTIFY changed)
    Q_PROPERTY(QString updateSymbol READ updateSymbol CONSTANT)

public:
    /// Follows the shared network monitor and save failure notice unless given others.
    explicit StatusBannersModel(QObject *parent = nullptr);
    void setNetworkMonitor(NetworkMonitor *monitor);
    void setSaveFailureNotice(SaveFailureNotice *notice);

    [[nodiscard]] bool showUpdate() const { return m_showUpdate; }
    void setShowUpdate(bool value);
    [[nodiscard]] QString syncStatus() const { return m_syncStatus; }
    void setSyncStatus(const QString &value);
    [[nodiscard]] bool hasUpdate() const { return m_hasUpdate; }
    void setHasUpdate(bool value);
    [[nodiscard]] QString updateVersion() const { return m_updateVersion; }
    void setUpdateVersion(const QString &value);
    [[nodiscard]] int updateBuild() const { return m_updateBuild; }
    void setUpdateBuild(int value);
    [[nodiscard]] QUrl updateInstallUrl() const { return m_updateInstallUrl; }
    void setUpdateInstallUrl(const QUrl &value);

    [[nodiscard]] bool showsUnsaved() const;
    [[nodiscard]] QString unsavedText() const;
    [[nodiscard]] static QString unsavedSymbol();
    /// The offline strip's red: both tell of something the user should know is wrong.
    [[nodiscard]] static QColor unsavedColor() { return offlineColor(); }
    [[nodiscard]] bool isOffline() const;
    [[nodiscard]] static QString offlineText();
    [[nodiscard]] static QString offlineSymbol();
    [[nodiscard]] static QColor offlineColor();
    [[nodiscard]] bool showsUpdateStrip() const { return m_showUpdate && m_hasUpdate; }
    /// "Доступно обновление 1.4 (27)".
    [[nodiscard]] QString updateText() const;
    [[nodiscard]] static QString updateSymbol();

    /// The update strip's action: opens the update's install page (https only).
    Q_INVOKABLE void openUpdate() const;

signals:
    void changed();

private:
    template <class T> void assign(T &field, const T &value);
    /// Follows `source` in place of what `followed` held: its `signal` is a change of the strips.
    template <class T, class Signal>
    void follow(QPointer<T> &followed, QMetaObject::Connection &connection, T *source, Signal signal);

    QPointer<NetworkMonitor> m_monitor;
    QMetaObject::Connection m_monitorConnection;
    QPointer<SaveFailureNotice> m_notice;
    QMetaObject::Connection m_noticeConnection;
    bool m_showUpdate = true;
    QString m_syncStatus;
    bool m_hasUpdate = false;
    QString m_updateVersion;
    int m_updateBuild = 0;
    QUrl m_updateInstallUrl;
};

} // namespace tarvelo
