#include "app/SaveFailureNotice.h"

#include "platform/feedback/FeedbackCenter.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

SaveFailureNotice::SaveFailureNotice(FeedbackCenter &feedback, QObject *parent) : QObject(parent), m_feedback(feedback) {}

void SaveFailureNotice::watch(ModelContext &store)
{
    connect(&store, &ModelContext::saveFailed, this, [this] { failed(Store); });
    connect(&store, &ModelContext::saved, this, [this] { m_shown[Store] = false; });
}

void SaveFailureNotice::watch(Defaults &defaults)
{
    connect(&defaults, &Defaults::writeFailed, this, [this] { failed(Settings); });
    connect(&defaults, &Defaults::written, this, [this] { m_shown[Settings] = false; });
}

void SaveFailureNotice::failed(Source source)
{
    // Retries fail too while the cause lasts; one word about it is enough.
    if (std::exchange(m_shown[source], true))
        return;
    m_feedback.showToast(text());
}

} // namespace tarvelo
