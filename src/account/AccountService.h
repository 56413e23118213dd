#pragma once

#include "model/OverriddenVersions.h"
#include "model/PushScheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

class ModelContext;

/// The one account and household sync service, as the shell and the status banners see it.
///
/// Work that goes to the server is asynchronous: it reports its end through a completion,
/// which runs on the main thread, exactly once, perhaps before the call returns.
class AccountService : public QObject, public PushScheduler, public OverriddenVersions {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// A stored token, a stored user identifier and a loaded current user are all present.
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    /// The result of the last session check or synchronisation, for people ("Не подключено").
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY syncStatusChanged)

public:
    /// Ends a pull: none on success, else what went wrong.
    using PullDone = std::function<void(const std::optional<QString> &error)>;

    using QObject::QObject;

    /// The app's service: the installed one, else the one the account module provides.
    static AccountService &shared();
    /// Installs the instance shared() hands out (tests); null goes back to the default one.
    /// The caller keeps ownership.
    static void setShared(AccountService *service);
    static AccountService *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] virtual bool isSignedIn() const = 0;
    /// The stored authentication token; never shown or logged.
    [[nodiscard]] virtual std::optional<QString> authToken() const = 0;
    [[nodiscard]] virtual QString syncStatus() const = 0;

    /// Fetches the household snapshot and applies it to the store. Fails when no account is
    /// signed in or the request or the snapshot fails. `automatic` marks pulls nobody asked for.
    virtual void pullSnapshot(ModelContext &context, bool automatic, PullDone done) = 0;
    /// Re-checks the session with the server when online and a token and user are stored; a
    /// rejected session signs the account out. Never fails to the caller.
    virtual void revalidateSession(std::function<void()> done) = 0;
    // schedulePush (from PushScheduler): asks for an upload of the whole store after a local
    // change; returns at once and reports nothing back.
    /// Keeps another member's version of records a save here went over, as a merge keeps the
    /// records it goes over; without a household there is nothing to keep.
    void keepOverridden(const QByteArray &) override {}

signals:
    void isSignedInChanged();
    void authTokenChanged();
    void syncStatusChanged();
};

} // namespace tarvelo
