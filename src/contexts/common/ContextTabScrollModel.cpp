/*
 * Says whether a tab's content scrolls itself, which holds only for the calendar tab of a context
 * set to vertical scrolling. The answer is worked out on each read; the setters and the settings
 * store just signal that it may have changed.
 */
#include "contexts/common/ContextTabScrollModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"

namespace tarvelo {

ContextTabScrollModel::ContextTabScrollModel(QObject *parent)
    : ContextTabScrollModel(AppSettingsStore::shared(), parent)
{
}

// The store is held by reference and has to outlive this model.
ContextTabScrollModel::ContextTabScrollModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    connect(&m_settings.look(), &LookSettings::calendarVerticalScrollByContextChanged, this,
            &ContextTabScrollModel::fillsWithoutScrollChanged);
}

bool ContextTabScrollModel::fillsWithoutScroll() const
{
    return m_tab == AppTab::calendar && m_settings.look().calendarVerticalScroll(m_context);
}

void ContextTabScrollModel::setContext(AppContextID context)
{
    if (context == m_context)
        return;
    m_context = context;
    emit fillsWithoutScrollChanged();
}

void ContextTabScrollModel::setTab(AppTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    // Sent even when the answer stays the same, because the tab property shares this signal.
    emit fillsWithoutScrollChanged();
}

void ContextTabScrollModel::setContextRaw(const QString &raw)
{
    if (const auto context = appContextFromRaw(raw))
        setContext(*context);
}

void ContextTabScrollModel::setTabRaw(const QString &raw)
{
    if (const auto tab = appTabFromRaw(raw))
        setTab(*tab);
}

} // namespace tarvelo
