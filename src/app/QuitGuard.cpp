/*
 * Decides whether the window may close by trying to save both the store and the settings file. A
 * refusal leaves a message explaining the loss; quitAnyway() records the user's consent, and the
 * close has to be asked for again through mayClose().
 */
#include "app/QuitGuard.h"

#include "app/SaveFailureNotice.h"
#include "platform/Defaults.h"
#include "platform/Logging.h"

namespace tarvelo {

QuitGuard::QuitGuard(QObject *parent) : QuitGuard(Defaults::standard(), parent) {}

QuitGuard::QuitGuard(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults) {}

void QuitGuard::setModelContextObject(QObject *object)
{
    // An object of another type casts to null and so clears the context.
    auto *context = qobject_cast<ModelContext *>(object);
    if (context == m_context)
        return;
    m_context = context;
    emit modelContextChanged();
}

bool QuitGuard::mayClose()
{
    // Nothing here resets the flag, so after consent no further save is tried.
    if (m_quitAnyway)
        return true;
    const bool storeSaved = !m_context || m_context->saveNow();
    // Runs even when the store's save failed; joining both calls with && would skip the settings
    // then.
    const bool settingsSaved = m_defaults.flush();
    if (storeSaved && settingsSaved)
        return true;
    // m_context is not null here: without a context storeSaved is true. One full disk of the two
    // is enough for the first message.
    const bool full = (!storeSaved && SaveFailureNotice::noRoomFor(m_context->path()))
        || (!settingsSaved && SaveFailureNotice::noRoomFor(m_defaults.filePath()));
    const QString message = full
        ? QStringLiteral("На диске нет места, и последние изменения ещё не сохранены. Как только место появится, "
                         "они сохранятся сами. Если выйти сейчас, они будут потеряны.")
        : QStringLiteral("Последние изменения не удалось сохранить. Если выйти сейчас, они будут потеряны.");
    if (message != m_message) {
        m_message = message;
        emit messageChanged();
    }
    return false;
}

void QuitGuard::quitAnyway()
{
    m_quitAnyway = true;
    qCWarning(lcApp) << "Quitting at the user's word with changes that could not be saved: they are lost";
}

QString QuitGuard::title()
{
    return QStringLiteral("Выйти без сохранения?");
}

QString QuitGuard::quitText()
{
    return QStringLiteral("Выйти без сохранения");
}

QString QuitGuard::stayText()
{
    return QStringLiteral("Не выходить");
}

} // namespace tarvelo
