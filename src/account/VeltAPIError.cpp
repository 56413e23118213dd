/*
 * Builds the client's errors and turns an account failure into user text: network and server
 * errors carry their own, the other two kinds get a fixed one here.
 */
#include "account/VeltAPIError.h"

namespace tarvelo {

VeltAPIError VeltAPIError::network(const QString &transportDescription)
{
    return { Kind::Network, transportDescription };
}

VeltAPIError VeltAPIError::server(const QString &text)
{
    return { Kind::Server, text };
}

VeltAPIError VeltAPIError::notConfigured()
{
    return { Kind::NotConfigured, {} };
}

VeltAPIError VeltAPIError::unauthorized()
{
    return { Kind::Unauthorized, {} };
}

QString VeltAPIError::text() const
{
    switch (m_kind) {
    case Kind::Network:
    case Kind::Server:
        return m_detail;
    case Kind::NotConfigured:
        return QStringLiteral("VeltAPI не настроен");
    case Kind::Unauthorized:
        return QStringLiteral("Нужен вход в VeltID");
    }
    // Reached only by a value outside the enum, as the switch returns for each named kind.
    return m_detail;
}

QString errorText(const AccountError &error)
{
    if (const auto *api = std::get_if<VeltAPIError>(&error))
        return api->text();
    // With two alternatives this one must be held here; a third added to AccountError would make
    // std::get throw.
    return std::get<PassedOnError>(error).description;
}

const VeltAPIError *apiError(const AccountError &error)
{
    // Points into `error`, so it must not outlive it.
    return std::get_if<VeltAPIError>(&error);
}

} // namespace tarvelo
