/*
 * Lets the user choose the colour scheme and the accent by raw-value strings, and resets both. It
 * keeps no copy of the choice: the getters read the look settings, and the settings' own change
 * signals are passed on as changed(), so a change made elsewhere shows up too.
 */
#include "settings/DesignSettingsViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/RawEnum.h"

#include <QVariantMap>

namespace tarvelo {

DesignSettingsViewModel::DesignSettingsViewModel(QObject *parent)
    : DesignSettingsViewModel(AppSettingsStore::shared(), parent)
{
}

DesignSettingsViewModel::DesignSettingsViewModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    m_settings.connectChanges(this, &DesignSettingsViewModel::changed, &LookSettings::colorSchemeOptionChanged,
                              &LookSettings::accentPresetChanged);
}

QVariantList DesignSettingsViewModel::schemeOptions()
{
    // The id is the same raw value that schemeId() returns and chooseScheme() looks up, so the
    // chosen entry is found by comparing strings.
    const auto option = [](ColorSchemeOption o, const char *label) {
        return QVariantMap { { QStringLiteral("id"), rawValue(o) }, { QStringLiteral("label"), QString::fromUtf8(label) } };
    };
    return { option(ColorSchemeOption::system, "Системная"), option(ColorSchemeOption::light, "Светлая"),
             option(ColorSchemeOption::dark, "Тёмная") };
}

QString DesignSettingsViewModel::schemeId() const
{
    return rawValue(m_settings.look().colorSchemeOption());
}

QString DesignSettingsViewModel::accentId() const
{
    return rawValue(m_settings.look().accentPreset());
}

void DesignSettingsViewModel::chooseScheme(const QString &id)
{
    // An id that matches no scheme leaves the stored choice as it is; chooseAccent() treats its
    // ids the same way.
    if (const auto option = caseFromRaw(allColorSchemeOptions, id))
        m_settings.look().setColorSchemeOption(*option);
}

void DesignSettingsViewModel::chooseAccent(const QString &id)
{
    if (const auto preset = caseFromRaw(allAccentPresets, id))
        m_settings.look().setAccentPreset(*preset);
}

void DesignSettingsViewModel::resetLook()
{
    LookSettings &look = m_settings.look();
    look.setColorSchemeOption(ColorSchemeOption::system);
    look.setAccentPreset(AccentPreset::velt);
    // The compact tab bar has no property in this model, so its signal is not among those
    // connected in the constructor, yet it belongs to the reset.
    look.setCompactTabBar(true);
}

} // namespace tarvelo
