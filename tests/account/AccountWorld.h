#pragma once

#include "account/VeltAuthService.h"
#include "platform/network/NetworkMonitor.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/LoopbackAccountServer.h"
#include "support/MemorySecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace tarvelo::test {

/// Runs the event loop until `done` holds; false after twenty seconds. Every wait expects
/// success, so the bound only has to outlast a loaded two-core machine moving megabytes.
template <class Predicate> bool waitUntil(Predicate done)
{
    return QTest::qWaitFor(done, 20000);
}

/// The loopback server's profile route.
inline const QString mePath = QStringLiteral("/quillfox/v1/auth/me");

/// A JSON object from its text.
inline QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

/// How an account call ended: nothing when it succeeded.
using Outcome = std::optional<AccountError>;

/// What the user reads of an account call's outcome; "<success>" when it succeeded.
inline QString textOf(const Outcome &outcome)
{
    return outcome ? errorText(*outcome) : QStringLiteral("<success>");
}

/// Waits for one completion of an asynchronous call and keeps its argument.
template <class T> struct Completion {
    std::optional<T> value;
    auto callback()
    {
        return [this](const T &result) { value = result; };
    }
    bool wait()
    {
        return waitUntil([this] { return value.has_value(); });
    }
};

/// A settings store over its own defaults file, an offline-capable network monitor, secrets in
/// memory, a fixed clock and a loopback account server with one account ("7", token "tok-7").
struct AccountWorld {
    QTemporaryDir dir;
    std::unique_ptr<Defaults> defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
    std::unique_ptr<AppSettingsStore> settings = std::make_unique<AppSettingsStore>(*defaults);
    NetworkMonitor network { nullptr };
    MemorySecretStore secrets;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    LoopbackAccountServer server;

    AccountWorld()
    {
        server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("anna@example.org"),
                            QStringLiteral("Анна"), QStringLiteral("Петрова"), {}, {} });
    }

    [[nodiscard]] std::unique_ptr<VeltAuthService> makeService(VeltApiClient::Options options = {})
    {
        return std::make_unique<VeltAuthService>(*defaults, *settings, network, secrets, clock,
                                                 VeltEndpoints::at(server.origin()), options);
    }

    /// Stores a session as a previous run would have left it.
    void storeSession(const std::optional<QString> &userID, const std::optional<QString> &token)
    {
        if (userID)
            defaults->setString(QStringLiteral("veltUserID"), *userID);
        if (token)
            secrets.secrets.insert(SecretStore::sessionTokenKey(), *token);
    }

    /// Makes the service signed in as `userID` (token "tok-<id>" unless given) without asking
    /// the accounts API.
    static void signIn(VeltAuthService &service, const QString &userID = QStringLiteral("7"),
                       const std::optional<QString> &token = std::nullopt)
    {
        service.setAuthToken(token.value_or(QStringLiteral("tok-") + userID));
        service.setUserID(userID);
        service.setCurrentUser(VeltUser { userID, QStringLiteral("user%1@example.org").arg(userID),
                                          QStringLiteral("Пользователь"), std::nullopt });
    }

    /// Adds the account `userID` (token "tok-<id>") to the server.
    void addAccount(const QString &userID)
    {
        server.addAccount({ userID, QStringLiteral("tok-") + userID, QStringLiteral("user%1@example.org").arg(userID),
                            {}, {}, {}, {} });
    }

    /// Reopens the defaults file, as the next launch would.
    void relaunchDefaults()
    {
        defaults->flush();
        settings.reset();
        defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        settings = std::make_unique<AppSettingsStore>(*defaults);
    }
};

} // namespace tarvelo::test
