#include "app/SaveFailureNotice.h"

#include "platform/Defaults.h"
#include "platform/SharedService.h"
#include "platform/SystemErrorText.h"
#include "platform/store/ModelContext.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <sys/statvfs.h>

namespace tarvelo {

namespace {

/// How often a full disk is looked at while changes wait for room.
constexpr int roomLookMs = 1000;

/// The bytes free for us on the disk holding `file`; -1 when it cannot be told.
qint64 freeBytes(const QString &file)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

} // namespace

SaveFailureNotice::SaveFailureNotice(QObject *parent) : QObject(parent)
{
    m_roomLook.setInterval(roomLookMs);
    connect(&m_roomLook, &QTimer::timeout, this, &SaveFailureNotice::lookForRoom);
}

SaveFailureNotice &SaveFailureNotice::shared()
{
    return SharedService<SaveFailureNotice>::get([] { return std::make_unique<SaveFailureNotice>(); });
}

void SaveFailureNotice::install(SaveFailureNotice *notice)
{
    SharedService<SaveFailureNotice>::install(notice);
}

void SaveFailureNotice::watch(ModelContext &store)
{
    m_store = &store;
    connect(&store, &ModelContext::saveFailed, this, &SaveFailureNotice::update);
    connect(&store, &ModelContext::saved, this, [this] {
        // The settings file is written again only at its next change: once the store's save
        // shows there is room, it is written too.
        if (m_settingsWait && m_defaults)
            m_defaults->flush();
        update();
    });
    // A replacement (a pull, a restore) takes the waiting changes away without a save.
    connect(&store, &ModelContext::recordsChanged, this, &SaveFailureNotice::update);
    update();
}

void SaveFailureNotice::watch(Defaults &defaults)
{
    m_defaults = &defaults;
    connect(&defaults, &Defaults::writeFailed, this, [this, &defaults] {
        m_settingsWait = true;
        // The file's own failure gives its reason in English words only.
        m_settingsDiskFull = noRoomFor(defaults.filePath());
        update();
    });
    connect(&defaults, &Defaults::written, this, [this] {
        m_settingsWait = false;
        update();
    });
}

bool SaveFailureNotice::noRoomFor(const QString &file)
{
    return freeBytes(file) == 0;
}

bool SaveFailureNotice::Room::grew(const QString &file)
{
    const qint64 now = freeBytes(file);
    const qint64 was = std::exchange(free, now);
    return was >= 0 && now > was;
}

void SaveFailureNotice::lookForRoom()
{
    // Tried again only when the disk has more room than before: a save that cannot go in yet
    // costs a write and a line in the log.
    const std::optional<StoreError> none;
    const std::optional<StoreError> &store = m_store ? m_store->saveFailure() : none;
    if (store && store->cause() == StoreError::Cause::DiskFull && m_storeRoom.grew(m_store->path()))
        m_store->saveNow();
    if (m_settingsWait && m_settingsDiskFull && m_defaults && m_settingsRoom.grew(m_defaults->filePath()))
        m_defaults->flush();
    update();
    emit lookedForRoom(!waiting());
}

void SaveFailureNotice::update()
{
    const std::optional<StoreError> none;
    const std::optional<StoreError> &store = m_store ? m_store->saveFailure() : none;
    QString reason;
    if (store && store->cause() == StoreError::Cause::DiskFull)
        reason = SystemErrorText::ofStore(*store);
    else if (m_settingsWait && m_settingsDiskFull)
        reason = SystemErrorText::ofErrno(ENOSPC);
    QString text;
    if (store || m_settingsWait)
        text = reason.isEmpty() ? QStringLiteral("Изменения не сохранены")
                                : QStringLiteral("Изменения не сохранены: ") + reason;
    // The disk is looked at from the failure on, so room made at once counts as grown.
    if (reason.isEmpty()) {
        m_roomLook.stop();
        m_storeRoom = {};
        m_settingsRoom = {};
    } else if (!m_roomLook.isActive()) {
        if (m_store)
            m_storeRoom.grew(m_store->path());
        if (m_defaults)
            m_settingsRoom.grew(m_defaults->filePath());
        m_roomLook.start();
    }
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

} // namespace tarvelo
