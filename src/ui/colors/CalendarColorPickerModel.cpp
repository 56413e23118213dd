/*
 * Holds the colour text being edited for one context and derives from it the picker's starting
 * colour and the need for a reset button. Both are computed on each read from the text and the
 * look settings. Changes made here go through editHex, which also tells the screen, while setHex
 * takes values from outside without echoing them back.
 */
#include "ui/colors/CalendarColorPickerModel.h"

#include "model/settings/AppSettingsStore.h"
#include "ui/colors/HexColor.h"
#include "model/settings/LookSettings.h"

namespace tarvelo {

CalendarColorPickerModel::CalendarColorPickerModel(QObject *parent) : QObject(parent)
{
    setStore(&AppSettingsStore::shared());
}

void CalendarColorPickerModel::setStore(AppSettingsStore *store)
{
    disconnect(m_storeConnection);
    m_store = store;
    if (store) {
        m_storeConnection = connect(&store->look(), &LookSettings::contextColorHexChanged, this,
                                    &CalendarColorPickerModel::changed);
        connect(&store->look(), &LookSettings::accentPresetChanged, this, &CalendarColorPickerModel::changed);
    }
    emit changed();
}

void CalendarColorPickerModel::setContext(const QString &context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit changed();
}

void CalendarColorPickerModel::setHex(const QString &hex)
{
    if (m_hex == hex)
        return;
    m_hex = hex;
    emit changed();
}

bool CalendarColorPickerModel::showsReset() const
{
    const std::optional<AppContextID> context = appContextFromRaw(m_context);
    if (!context || !m_store)
        return false;
    // A stored custom colour shows the button even if it equals the default. The texts are
    // compared in upper case, so "3b82f6" and "3B82F6" count as the same.
    return m_store->look().hasCustomContextColor(*context)
        || m_hex.toUpper() != LookSettings::defaultContextColorHex(*context).toUpper();
}

QColor CalendarColorPickerModel::pickerColor() const
{
    // Text that does not parse, such as an empty or half-typed one, falls through to the stored
    // colour, then to the accent. Without a store the result is an invalid QColor.
    if (const auto color = colorFromHex(m_hex))
        return *color;
    const std::optional<AppContextID> context = appContextFromRaw(m_context);
    if (context && m_store) {
        if (const auto stored = colorFromHex(m_store->look().contextColorHex(*context)))
            return *stored;
    }
    return m_store ? m_store->look().accentColor() : QColor();
}

void CalendarColorPickerModel::reset()
{
    const std::optional<AppContextID> context = appContextFromRaw(m_context);
    if (!context || !m_store)
        return;
    // The stored colour is removed before hexEdited goes out, so that the removal cannot wipe what
    // a listener writes in response.
    m_store->look().resetContextColorHex(*context);
    editHex(LookSettings::defaultContextColorHex(*context));
}

void CalendarColorPickerModel::pick(const QColor &color)
{
    editHex(hexString(color));
}

void CalendarColorPickerModel::editHex(const QString &hex)
{
    // The text is set first, so a slot on hexEdited already reads the new value from hex.
    setHex(hex);
    emit hexEdited(hex);
}

} // namespace tarvelo
