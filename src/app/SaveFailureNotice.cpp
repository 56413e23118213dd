#include "app/SaveFailureNotice.h"

#include "platform/Defaults.h"
#include "platform/SharedService.h"
#include "platform/SystemErrorText.h"
#include "platform/store/ModelContext.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace tarvelo {

SaveFailureNotice::SaveFailureNotice(QObject *parent) : QObject(parent) {}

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
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    return disk.isValid() && disk.bytesAvailable() == 0;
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
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

} // namespace tarvelo
