/*
 * Reads an area's registered settings in order, lets the area complete them, and on a reread
 * signals the differences.
 */
#include "model/settings/Setting.h"

#include <vector>

namespace tarvelo {

SettingsArea::SettingsArea(Defaults &defaults, const Calendar &calendar, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_calendar(calendar)
{
    connect(&defaults, &Defaults::reread, this, &SettingsArea::reload);
}

void SettingsArea::load()
{
    for (SettingBase *setting : std::as_const(m_settings))
        setting->load();
    finishLoading();
}

void SettingsArea::reload()
{
    std::vector<std::function<void()>> tell;
    tell.reserve(std::size_t(m_settings.size()));
    for (SettingBase *setting : std::as_const(m_settings))
        tell.push_back(setting->reload());
    // Comes before the signals, whose comparison runs when called, so values changed here are told
    // too.
    finishLoading();
    for (const std::function<void()> &changed : tell)
        changed();
}

SettingBase::SettingBase(SettingsArea &area, QString key) : m_area(area), m_key(std::move(key))
{
    // Member settings register after the base constructor, so load() needs the finished derived
    // object.
    area.m_settings.append(this);
}

bool SettingBase::mayWriteAtStart() const
{
    const Defaults &d = defaults();
    // A key that is present but was not accepted by the reader gives false.
    return !d.contains(m_key) || (m_wasStored && !d.hasUnreadable(m_key));
}

} // namespace tarvelo
