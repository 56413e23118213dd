#pragma once

#include "model/settings/AccentPreset.h"
#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

#include <QColor>

namespace tarvelo {

/// Appearance and layout: colours, the contexts and their tabs, per-context display options.
class LookSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.look")

    TARVELO_ENUM_SETTING(ColorSchemeOption, colorSchemeOption, setColorSchemeOption, allColorSchemeOptions, "colorScheme", ColorSchemeOption::system)
    TARVELO_ENUM_SETTING(AccentPreset, accentPreset, setAccentPreset, allAccentPresets, "accentPreset", AccentPreset::velt)
    /// The context on screen; its start value comes from the finance-context migration.
    TARVELO_ENUM_SETTING(AppContextID, activeContextID, setActiveContextID, allAppContexts, "activeContextID", AppContextID::finance)
    /// Context raw values in switcher order.
    TARVELO_SETTING_SHOWN_AS(QList<AppContextID>, QStringList, contextOrder, setContextOrder, settingform::ContextOrder, "contextOrder", { allAppContexts.begin(), allAppContexts.end() })
    /// Context raw value -> list of hidden tab raw values.
    TARVELO_SETTING_SHOWN_AS(DisabledTabsByContext, QVariantMap, disabledTabsByContext, setDisabledTabsByContext, settingform::DisabledTabs, "disabledTabsByContext")
    /// Context raw value -> list of tab raw values in order.
    TARVELO_SETTING_SHOWN_AS(ContextTabOrders, QVariantMap, contextTabOrders, setContextTabOrders, settingform::TabOrders, "contextTabOrders", defaultTabOrders())
    /// Context raw value -> remembered tab raw value.
    TARVELO_SETTING_SHOWN_AS(LastSelectedTabs, QVariantMap, lastSelectedTabByContext, setLastSelectedTabByContext, settingform::LastTabs, "lastSelectedTabByContext")
    /// Stored under "haptics".
    TARVELO_SETTING(bool, hapticsEnabled, setHapticsEnabled, settingform::Flag, "haptics", true)
    TARVELO_SETTING(bool, compactTabBar, setCompactTabBar, settingform::Flag, "compactTabBar", true)
    TARVELO_SETTING(bool, weekStartsOnMonday, setWeekStartsOnMonday, settingform::Flag, "weekStartsOnMonday", true)
    /// Context raw value -> the month calendar scrolls vertically.
    TARVELO_SETTING_SHOWN_AS(FlagMap, QVariantMap, calendarVerticalScrollByContext, setCalendarVerticalScrollByContext, settingform::FlagMapJson, "calendarVerticalScrollByContext")
    /// Context raw value -> custom colour, six hexadecimal digits.
    TARVELO_SETTING_SHOWN_AS(TextMap, QVariantMap, contextColorHex, setContextColorHexMap, settingform::TextMapJson, "contextColorHex")
    /// An AppTab raw value another screen asks the tab shell to open.
    TARVELO_SETTING_SHOWN_AS(std::optional<QString>, QVariant, pendingTabSwitchRaw, setPendingTabSwitchRaw, settingform::OptionalText, "pendingTabSwitchRaw")

    /// The colour of accentPreset.
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentPresetChanged)
    /// Raw values of the contexts stored as disabled.
    Q_PROPERTY(QStringList disabledContexts READ disabledContextsRaw CONSTANT)

public:
    using SettingsArea::SettingsArea;

    [[nodiscard]] QColor accentColor() const { return tarvelo::accentColor(accentPreset()); }
    /// Read at start, never written.
    [[nodiscard]] const std::set<AppContextID> &disabledContexts() const { return m_disabledContexts.value(); }

    /// The tab order of the active context (its stored order, else its default order).
    [[nodiscard]] QList<AppTab> activeContextTabOrder() const;
    /// Sets a context's tab order unchanged and writes the whole map; always notifies.
    void setTabOrder(const QList<AppTab> &order, AppContextID context);
    /// The context's order without its hidden tabs.
    [[nodiscard]] QList<AppTab> visibleTabs(AppContextID context) const;
    void setLastSelectedTab(AppTab tab, AppContextID context);
    /// Shows or hides a tab. Refused silently when hiding would leave no tab, and always for
    /// the settings tab, which must stay reachable.
    void setTab(AppTab tab, bool visible, AppContextID context);
    /// Every context back to its default tab order; hidden tabs stay hidden.
    void resetAllTabOrders();
    /// List move in a context's tab order (the active context when none is given).
    void moveTabs(const QList<int> &sourcePositions, int destination,
                  std::optional<AppContextID> context = std::nullopt);
    void moveContexts(const QList<int> &sourcePositions, int destination);
    /// The context's custom colour, else its default colour.
    [[nodiscard]] QString contextColorHex(AppContextID context) const;
    void setContextColorHex(const QString &hex, AppContextID context);
    void resetContextColorHex(AppContextID context);
    [[nodiscard]] bool hasCustomContextColor(AppContextID context) const;
    /// The colour a context has while no custom colour is stored.
    static QString defaultContextColorHex(AppContextID context);
    [[nodiscard]] bool calendarVerticalScroll(AppContextID context) const;
    void setCalendarVerticalScroll(bool enabled, AppContextID context);

private:
    /// The tab-order filling and the migrations of the start-up, with their writes.
    void finishLoading() override;
    static ContextTabOrders defaultTabOrders();
    [[nodiscard]] QStringList disabledContextsRaw() const { return settingsqml::toQml(disabledContexts()); }

    Setting<std::set<AppContextID>, settingform::DisabledContexts> m_disabledContexts {
        *this, QStringLiteral("disabledContexts"), [] {}
    };
};

} // namespace tarvelo
