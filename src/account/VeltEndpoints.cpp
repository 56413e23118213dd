/*
 * Builds request and page addresses by copying a stored origin and replacing only the parts that
 * differ, so scheme and port carry through. With at(), the API, the web pages and the sign-in page
 * therefore all share one host and port.
 */
#include "account/VeltEndpoints.h"

namespace tarvelo {

namespace {

QUrl withPath(const QUrl &origin, const QString &path)
{
    QUrl url = origin;
    url.setPath(path);
    return url;
}

} // namespace

VeltEndpoints VeltEndpoints::production()
{
    return { QUrl(QStringLiteral("https://api.corvath.ru")), QStringLiteral("corvath.ru"),
             QUrl(QStringLiteral("https://corvath.ru")), QStringLiteral("id.corvath.ru") };
}

VeltEndpoints VeltEndpoints::at(const QUrl &origin)
{
    return { origin, origin.host().toLower(), origin, origin.host().toLower() };
}

QUrl VeltEndpoints::accountsBaseURL() const
{
    return withPath(apiOrigin, QStringLiteral("/quillfox/v1"));
}

QUrl VeltEndpoints::appBaseURL() const
{
    return withPath(apiOrigin, QStringLiteral("/tarvelo/v1"));
}

QUrl VeltEndpoints::signInPageURL() const
{
    QUrl url = webOrigin;
    url.setHost(signInHost);
    url.setPath(QStringLiteral("/auth"));
    url.setQuery(QStringLiteral("for=tarvelo&logout=1"));
    return url;
}

} // namespace tarvelo
