#include "model/settings/Setting.h"

namespace tarvelo {

SettingsArea::SettingsArea(Defaults &defaults, const Calendar &calendar, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_calendar(calendar)
{
}

void SettingsArea::load()
{
    for (SettingBase *setting : std::as_const(m_settings))
        setting->load();
    finishLoading();
}

SettingBase::SettingBase(SettingsArea &area, QString key) : m_area(area), m_key(std::move(key))
{
    area.m_settings.append(this);
}

bool SettingBase::mayWriteAtStart() const
{
    const Defaults &d = defaults();
    return !d.contains(m_key) || (m_wasStored && !d.hasUnreadable(m_key));
}

} // namespace tarvelo
