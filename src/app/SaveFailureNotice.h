#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace tarvelo {

class Defaults;
class ModelContext;

/// What the shell says for as long as changes wait unsaved: after a failed automatic save of
/// the store, or a failed write of the settings file. Both keep the changes and retry on their
/// own (and log each failure); the notice stands from the failure until a save of that kind
/// goes in, and says when it is for want of room on the disk. While it does, the disk is looked
/// at every second, and the save is tried again as soon as its free space grows, rather than at
/// the store's next retry (up to 30 s away) or the settings' next change. The shell shows it as
/// a status strip (StatusBannersModel).
class SaveFailureNotice : public QObject {
    Q_OBJECT
public:
    explicit SaveFailureNotice(QObject *parent = nullptr);

    /// The application's notice once it has installed one; until then one that watches nothing.
    static SaveFailureNotice &shared();
    /// Null goes back to the one that watches nothing. The caller keeps ownership.
    static void install(SaveFailureNotice *notice);

    void watch(ModelContext &store);
    void watch(Defaults &defaults);

    /// Whether changes wait unsaved.
    [[nodiscard]] bool waiting() const { return !m_text.isEmpty(); }
    /// "Изменения не сохранены: на диске нет свободного места" for a full disk, else
    /// "Изменения не сохранены"; empty while nothing waits.
    [[nodiscard]] const QString &text() const { return m_text; }

    /// Whether the disk holding `file` has no room left at all.
    [[nodiscard]] static bool noRoomFor(const QString &file);

signals:
    void changed();
    /// A look at the disk while it was full; `saved`: nothing waits any more after it.
    void lookedForRoom(bool saved);

private:
    /// The free space of the disk holding a file, as last seen.
    struct Room {
        qint64 free = -1; ///< -1: not looked at yet
        /// Whether it grew since the last look at `file`.
        bool grew(const QString &file);
    };

    void update();
    void lookForRoom();

    QPointer<ModelContext> m_store;
    QPointer<Defaults> m_defaults;
    bool m_settingsWait = false;
    bool m_settingsDiskFull = false;
    QString m_text;
    QTimer m_roomLook;
    Room m_storeRoom;
    Room m_settingsRoom;
};

} // namespace tarvelo
