#pragma once

#include "settings/SettingsRowListModel.h"

#include <QList>

#include <functional>

namespace tarvelo {

/// One on/off setting as a switch row shows it: its key, its label, how it is read and written.
struct SettingSwitch {
    QString key;
    QString title;
    std::function<bool()> read;
    std::function<void(bool)> write;
};

/// The switch of a flag setting of one settings area:
/// `settingSwitch("roundMoney", "Округлять суммы", finance, &FinanceSettings::roundMoney, &FinanceSettings::setRoundMoney)`.
template <class Area>
[[nodiscard]] SettingSwitch settingSwitch(const char *key, const char *title, Area &area,
                                          const bool &(Area::*read)() const, void (Area::*write)(const bool &))
{
    return { QString::fromLatin1(key), QString::fromUtf8(title), [&area, read] { return (area.*read)(); },
             [&area, write](bool on) { (area.*write)(on); } };
}

/// The switch rows of one settings section, in order. The owner calls refresh() when the
/// settings behind them change.
class SettingSwitchList : public SettingsRowListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    SettingSwitchList(QList<SettingSwitch> switches, QObject *parent = nullptr);

    /// Reads every switch again (and takes the tint).
    void refresh(const QColor &tint = {});
    /// Writes the switch `key`; false when the list has no such switch.
    bool set(const QString &key, bool on);
    /// The row's state as last read; false for an unknown key.
    [[nodiscard]] bool isOn(const QString &key) const;
    [[nodiscard]] bool contains(const QString &key) const;

private:
    QList<SettingSwitch> m_switches;
    QColor m_tint;
};

} // namespace tarvelo
