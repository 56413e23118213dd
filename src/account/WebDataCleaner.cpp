#include "account/WebDataCleaner.h"

#include "platform/SharedService.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace tarvelo {

namespace {

/// No web view has run in this process, so there is no web data to remove.
class NoWebData final : public WebDataCleaner {
public:
    void clearCorvathCookies(Done done) override
    {
        if (done)
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(done));
    }
};

std::unique_ptr<WebDataCleaner> makeNoWebData()
{
    return std::make_unique<NoWebData>();
}

} // namespace

WebDataCleaner &WebDataCleaner::shared()
{
    return SharedService<WebDataCleaner>::get(&makeNoWebData);
}

void WebDataCleaner::setShared(WebDataCleaner *cleaner)
{
    SharedService<WebDataCleaner>::install(cleaner);
}

} // namespace tarvelo
