/*
 * Keeps secrets in a public hash that tests can fill or inspect directly; a refused write or
 * delete leaves it unchanged, and reads still work.
 */
#pragma once

#include "account/SecretStore.h"

#include <QHash>

namespace tarvelo::test {

/// Secrets in memory; `failWrites` makes every write and delete fail; `reads` counts reads.
class MemorySecretStore final : public SecretStore {
public:
    QHash<QString, QString> secrets;
    bool failWrites = false;
    int reads = 0;

    std::optional<QString> read(const QString &key) override
    {
        // Counted before the lookup, so misses count too.
        ++reads;
        const auto it = secrets.constFind(key);
        // An empty stored secret still yields a value; nullopt means the key is absent.
        return it == secrets.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    bool write(const QString &key, const QString &secret) override
    {
        if (failWrites)
            return false;
        secrets.insert(key, secret);
        return true;
    }
    bool remove(const QString &key) override
    {
        if (failWrites)
            return false;
        // An absent key also reports success.
        secrets.remove(key);
        return true;
    }
};

} // namespace tarvelo::test
