#pragma once

#include "contexts/common/ContextFrame.h"
#include "contexts/mood/HoroscopeStore.h"
#include "contexts/mood/LunarViewModel.h"
#include "model/ContextEntry.h"
#include "support/ScreenWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

/// The store world at 14:30 on 12 March 2026 in the zone under test, with the horoscope
/// cache in the same scratch user-defaults file as the settings.
class LunarFixture : public StoreFixture {
protected:
    LunarFixture() : StoreFixture(2026, 3, 12, 14, 30) {}

    [[nodiscard]] ScreenEnvironment env() { return screenEnvironment(*this); }
    [[nodiscard]] std::unique_ptr<LunarViewModel> screen(AppTab tab = AppTab::home, ContextFrame *frame = nullptr)
    {
        return std::make_unique<LunarViewModel>(env(), tab, frame, &horoscopes);
    }
    /// The lunar notes in store order.
    [[nodiscard]] std::vector<ContextEntry *> notes() const
    {
        std::vector<ContextEntry *> out;
        for (ContextEntry *e : store->fetch<ContextEntry>())
            if (!e->isDeleted() && e->contextRaw() == QLatin1String("lunar") && e->kind() == QLatin1String("lunar_note"))
                out.push_back(e);
        return out;
    }
    /// A note as another device would have written it.
    ContextEntry *insertNote(const QDateTime &date, const QString &value)
    {
        return store->insert(ContextEntry::create(
            { .contextRaw = QStringLiteral("lunar"), .date = date, .kind = QStringLiteral("lunar_note"), .value = value },
            date));
    }
    [[nodiscard]] QString marker() const { return defaults.string(HoroscopeStore::fetchedMonthKey).value_or(QString()); }

    HoroscopeStore horoscopes { defaults };
};

} // namespace tarvelo::test
