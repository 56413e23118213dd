#pragma once

#include "contexts/common/ContextViewModel.h"

#include <QDateTime>

#include <vector>

namespace tarvelo::test {

/// A context view-model that records what its frame and its calendar ask it to open.
class ContextProbe final : public ContextViewModel {
public:
    ContextProbe(const ScreenEnvironment &env, AppContextID context, AppTab tab, ContextFrame *frame,
                 const ContextAddActions &actions = ContextAddActions::standard())
        : ContextViewModel(env, {}, context, tab, frame, actions, nullptr)
    {
        attach();
    }
    void recompute() override { ++recomputes; }

    std::vector<QDateTime> added;  ///< the days the plus button asked for
    std::vector<QDateTime> opened; ///< the days tapped on the calendar
    int recomputes = 0;

private:
    void addRequested(const QDateTime &day) override { added.push_back(day); }
    void dayOpened(const QDateTime &day) override { opened.push_back(day); }
};

} // namespace tarvelo::test
