#pragma once

#include "model/settings/AppSettingsStore.h"
#include "model/settings/AppNotificationRemover.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/LogWarnings.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

/// Counts the calls the settings store makes to drop pending reminders.
class CountingRemover final : public AppNotificationRemover {
public:
    void removeAllAppNotifications() override { ++calls; }
    int calls = 0;
};

/// The warnings of the settings log while it lives.
class SettingsWarnings : public LogWarnings {
public:
    SettingsWarnings() : LogWarnings("tarvelo.settings") {}
};

/// A settings store over its own defaults file, with a fixed clock, that can be restarted.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : clock(QDateTime(QDate(2025, 3, 10), QTime(20, 0), QTimeZone("Europe/Moscow"))) {}

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_unique<Defaults>(path());
    }

    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }

    /// Starts the store over what the defaults hold now.
    AppSettingsStore &start(const QByteArray &zone = QByteArrayLiteral("Europe/Moscow"))
    {
        store = std::make_unique<AppSettingsStore>(*defaults, clock, Calendar(QTimeZone(zone)));
        store->setNotificationRemover(&remover);
        return *store;
    }

    /// Quits and launches again: the file is written, everything is read back from it.
    AppSettingsStore &restart()
    {
        store.reset();
        defaults->flush();
        defaults = std::make_unique<Defaults>(path());
        return start();
    }

    /// A second launch over the file as it is now, while the first store stays alive.
    const AppSettingsStore &launchAgain()
    {
        defaults->flush();
        laterDefaults = std::make_unique<Defaults>(path());
        laterStore = std::make_unique<AppSettingsStore>(*laterDefaults, clock, Calendar(QTimeZone("Europe/Moscow")));
        return *laterStore;
    }

    void storeJson(const QString &key, const QByteArray &json) { defaults->setData(key, json); }
    [[nodiscard]] QByteArray storedData(const QString &key) const { return defaults->data(key).value_or(QByteArray()); }

    QTemporaryDir dir;
    FixedClock clock;
    CountingRemover remover;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> store;
    std::unique_ptr<Defaults> laterDefaults;
    std::unique_ptr<AppSettingsStore> laterStore;
};

} // namespace tarvelo::test
