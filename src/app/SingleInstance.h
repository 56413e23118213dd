#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// One running application per data folder. The first start locks the folder and holds a lock
/// file in it for as long as it runs, and listens on a local socket; a later start finds the
/// lock taken, hands its activation over that socket to the running one and is done. On a full
/// disk, where the lock file cannot be written, the folder's own lock holds it alone.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,    ///< this process holds the folder: go on starting
        HandedOver, ///< another process holds it and was told to come to the front
        Failed,     ///< neither: the folder cannot be made or locked
        NoAnswer,   ///< another process holds it and does not answer
    };

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Takes the folder (made private first) if nobody holds it now, without listening yet:
    /// possible before the application object exists. `start` then only listens.
    bool tryClaim();
    /// Takes the folder (made private first), or hands the activation to the process holding
    /// it, waiting up to `waitMs` for it to answer. On failure `error` says why.
    Outcome start(QString *error = nullptr, int waitMs = 10000);

    [[nodiscard]] QString lockFilePath() const;

    /// Something in the place of a data folder's lock file, or of the ".rmlock" beside it, that
    /// cannot be opened to be read: QLockFile would take it for a lock another start holds.
    struct UnreadableLock {
        QString path;
        int error = 0; ///< the errno of the open
    };
    [[nodiscard]] static std::optional<UnreadableLock> unreadableLock(const QString &dataFolder);
    /// The local socket's name: a file in the data folder, or in the user's runtime folder when
    /// the data folder's path is too long for a socket address.
    [[nodiscard]] QString serverName() const;

signals:
    /// A later start asked this process to come to the front.
    void activationRequested();

private:
    enum class Claim { Taken, Held, Failed };
    /// Takes the folder unless another process holds it; on failure `error` says why.
    Claim claim(QString *error);
    bool handOver(int waitMs) const;
    void listen();
    void acceptConnections();

    QString m_folder;
    QLockFile m_lock;
    int m_folderLock = -1; ///< the folder, opened and locked while this process holds it
    QLocalServer m_server;
};

} // namespace tarvelo
