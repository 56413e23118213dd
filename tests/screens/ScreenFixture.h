#pragma once

namespace tarvelo {
class AppSettingsStore;
class ModelContext;
} // namespace tarvelo

namespace tarvelo::test {

/// Settings of a user past the welcome screen with a few choices made: a custom context
/// colour, a remembered tab, a hidden tab, a calendar that scrolls itself.
void fillFixtureSettings(AppSettingsStore &settings);
/// A few records of every kind the screens read, dated around a fixed day.
void fillFixtureStore(ModelContext &store);

} // namespace tarvelo::test
