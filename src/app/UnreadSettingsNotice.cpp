/*
 * Compares the path of the settings file kept aside with the last one told of, and shows an in-app
 * notification only when it is new.
 */
#include "app/UnreadSettingsNotice.h"

#include "platform/Defaults.h"
#include "platform/feedback/FeedbackCenter.h"

namespace tarvelo {

QString UnreadSettingsNotice::title()
{
    return QStringLiteral("Настройки не прочитаны");
}

QString UnreadSettingsNotice::body()
{
    return QStringLiteral("Файл настроек сохранён рядом под другим именем, действуют настройки по умолчанию. "
                          "Записи не затронуты.");
}

bool UnreadSettingsNotice::show(const Defaults &defaults, FeedbackCenter &feedback)
{
    // Shared by all calls in the process, so a repeat with the same path returns false.
    static QString told;
    const QString &kept = defaults.keptAsidePath();
    if (kept.isEmpty() || kept == told)
        return false;
    told = kept;
    feedback.showInAppNotification(title(), body());
    return true;
}

} // namespace tarvelo
