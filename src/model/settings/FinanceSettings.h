#pragma once

#include "model/settings/PlanSectionID.h"
#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

namespace tarvelo {

/// How the finance screens show money, the plan and the shopping list.
class FinanceSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.finance")

    /// Plan section raw values in order.
    TARVELO_SETTING_SHOWN_AS(QList<PlanSectionID>, QStringList, planSectionOrder, setPlanSectionOrder, settingform::NonEmpty<settingform::CaseOrder<allPlanSections>>, "planSectionOrder", { allPlanSections.begin(), allPlanSections.end() })
    /// Amounts shown without fraction digits.
    TARVELO_SETTING(bool, roundMoney, setRoundMoney, settingform::Flag, "roundMoney", false)
    TARVELO_SETTING(bool, showWeekPulse, setShowWeekPulse, settingform::Flag, "showWeekPulse", true)
    TARVELO_SETTING(bool, showOverviewForecast, setShowOverviewForecast, settingform::Flag, "showOverviewForecast", true)
    TARVELO_SETTING(bool, confirmShoppingCheck, setConfirmShoppingCheck, settingform::Flag, "confirmShoppingCheck", false)
    TARVELO_SETTING(bool, hidePurchasedItems, setHidePurchasedItems, settingform::Flag, "hidePurchasedItems", false)
    TARVELO_SETTING(bool, pulseIncludeInstallments, setPulseIncludeInstallments, settingform::Flag, "pulseIncludeInstallments", true)
    /// Category kind raw value -> the user's own category names.
    TARVELO_SETTING_SHOWN_AS(TextListMap, QVariantMap, customCategoriesByKind, setCustomCategoriesByKind, settingform::HandMadeTextsByName, "customCategoriesByKind")

public:
    using SettingsArea::SettingsArea;

    void movePlanSections(const QList<int> &sourcePositions, int destination);

private:
    void finishLoading() override;
};

} // namespace tarvelo
