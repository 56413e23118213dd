#pragma once

#include "model/settings/AppSettingsStore.h"
#include "platform/Defaults.h"

#include <QTemporaryDir>

namespace tarvelo::test {

/// A settings store over a throwaway defaults file, installed as the shared store while it lives.
class ScopedSettings {
public:
    ScopedSettings()
        : m_defaults(m_dir.filePath(QStringLiteral("defaults.json"))), m_store(m_defaults)
    {
        AppSettingsStore::setShared(&m_store);
    }
    ~ScopedSettings() { AppSettingsStore::setShared(nullptr); }
    ScopedSettings(const ScopedSettings &) = delete;
    ScopedSettings &operator=(const ScopedSettings &) = delete;

    AppSettingsStore &store() { return m_store; }

private:
    QTemporaryDir m_dir;
    Defaults m_defaults;
    AppSettingsStore m_store;
};

} // namespace tarvelo::test
