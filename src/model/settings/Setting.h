#pragma once

#include "platform/Defaults.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <utility>

namespace tarvelo {

class Calendar;
class SettingBase;

/// The settings of one area (look, finance, work ...): a QObject whose properties are the
/// area's settings, each declared once with one of the TARVELO_*SETTING lines below.
class SettingsArea : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    [[nodiscard]] Defaults &defaults() const { return m_defaults; }
    [[nodiscard]] const Calendar &calendar() const { return m_calendar; }
    /// Every declared setting of the area, in declaration order.
    [[nodiscard]] const QList<SettingBase *> &settings() const { return m_settings; }

    SettingsArea(Defaults &defaults, const Calendar &calendar, QObject *parent = nullptr);
    /// Reads every declared setting from the defaults, then runs the area's own start-up steps.
    void load();
    /// Reads every declared setting from the defaults again (another program's file was read
    /// there) and completes them as a start does, then tells of each that changed, so an
    /// observer of one reads the others anew.
    void reload();

protected:
    /// Start-up steps beyond reading each setting: migrations and the writes they make.
    virtual void finishLoading() {}

private:
    friend class SettingBase;
    Defaults &m_defaults;
    const Calendar &m_calendar;
    QList<SettingBase *> m_settings;
};

/// One setting as start-up and the tests see it: its key, its reading and its reset.
class SettingBase {
public:
    SettingBase(SettingsArea &area, QString key);
    virtual ~SettingBase() = default;
    SettingBase(const SettingBase &) = delete;
    SettingBase &operator=(const SettingBase &) = delete;

    [[nodiscard]] const QString &key() const { return m_key; }
    /// Takes the stored value when its reader accepts it, else the default; writes nothing
    /// and tells nobody.
    virtual void load() = 0;
    /// load(), telling nobody; gives what tells the setting's observers once it is called, if
    /// the value then differs from the one before.
    virtual std::function<void()> reload() = 0;
    /// Writes the current value under the key in its stored form.
    virtual void write() const = 0;
    /// Assigns the default, as the setter would.
    virtual void reset() = 0;
    [[nodiscard]] virtual bool isDefault() const = 0;
    /// The last load found a value its reader accepted.
    [[nodiscard]] bool wasStored() const { return m_wasStored; }
    /// Whether a start may write the setting: nothing is stored under its key, or the stored
    /// value was read whole. One with a part this build cannot read is left as it stands until
    /// the user changes the setting.
    [[nodiscard]] bool mayWriteAtStart() const;

protected:
    [[nodiscard]] Defaults &defaults() const { return m_area.defaults(); }
    [[nodiscard]] const Calendar &calendar() const { return m_area.calendar(); }
    SettingsArea &m_area;
    bool m_wasStored = false;

private:
    QString m_key;
};

/// A setting of type T kept in the stored form `Form`: a struct with
/// `static std::optional<T> read(const Defaults &, const QString &key[, const Calendar &])`
/// (none: absent or unreadable, the default applies) and
/// `static void write(Defaults &, const QString &key, const T &)`.
template <typename T, typename Form>
class Setting final : public SettingBase {
public:
    Setting(SettingsArea &area, QString key, std::function<void()> changed, T defaultValue = T())
        : SettingBase(area, std::move(key)), m_changed(std::move(changed)), m_default(defaultValue),
          m_value(std::move(defaultValue))
    {
    }

    [[nodiscard]] const T &value() const { return m_value; }
    [[nodiscard]] const T &defaultValue() const { return m_default; }

    /// Whole-value assignment: written always, also when unchanged; told only on a difference.
    void assign(const T &value)
    {
        const bool differs = !(m_value == value);
        if (differs)
            m_value = value;
        write();
        if (differs)
            m_changed();
    }

    /// In-place change of a collection: written, then always told.
    template <typename Change>
    void change(Change &&change)
    {
        std::forward<Change>(change)(m_value);
        write();
        m_changed();
    }

    /// A start value: neither written nor told.
    void initialize(T value) { m_value = std::move(value); }

    void load() override
    {
        std::optional<T> stored;
        if constexpr (requires { Form::read(defaults(), key(), calendar()); })
            stored = Form::read(defaults(), key(), calendar());
        else
            stored = Form::read(defaults(), key());
        m_wasStored = stored.has_value();
        m_value = stored ? std::move(*stored) : m_default;
    }
    std::function<void()> reload() override
    {
        auto before = std::make_shared<const T>(m_value);
        load();
        return [this, before] {
            if (!(*before == m_value))
                m_changed();
        };
    }
    void write() const override
    {
        if constexpr (requires { Form::write(defaults(), key(), m_value, calendar()); })
            Form::write(defaults(), key(), m_value, calendar());
        else
            Form::write(defaults(), key(), m_value);
    }
    void reset() override { assign(m_default); }
    [[nodiscard]] bool isDefault() const override { return m_value == m_default; }

private:
    std::function<void()> m_changed;
    T m_default;
    T m_value;
};

} // namespace tarvelo

// One line declares a setting: its C++ type, property name, setter, stored form, key and
// default (omitted: the type's empty value). Types with a comma need an alias.

/// The getter, the change signal and the member every declaration has.
#define TARVELO_SETTING_PARTS(Type, name, Form, key, ...)                                                  \
public:                                                                                                     \
    [[nodiscard]] const Type &name() const { return m_##name.value(); }                                    \
    Q_SIGNAL void name##Changed();                                                                         \
                                                                                                            \
private:                                                                                                    \
    ::tarvelo::Setting<Type, Form> m_##name { *this, QStringLiteral(key),                                  \
                                              [this] { emit name##Changed(); } __VA_OPT__(, ) __VA_ARGS__ };

/// A setting QML reads and writes as it is.
#define TARVELO_SETTING(Type, name, Setter, Form, key, ...)                                                \
    Q_PROPERTY(Type name READ name WRITE Setter NOTIFY name##Changed)                                      \
public:                                                                                                     \
    void Setter(const Type &value) { m_##name.assign(value); }                                             \
    TARVELO_SETTING_PARTS(Type, name, Form, key __VA_OPT__(, ) __VA_ARGS__)

/// As TARVELO_SETTING, with a setter the area defines itself (a side effect of assigning).
#define TARVELO_SETTING_OWN_SETTER(Type, name, Setter, Form, key, ...)                                     \
    Q_PROPERTY(Type name READ name WRITE Setter NOTIFY name##Changed)                                      \
public:                                                                                                     \
    void Setter(const Type &value);                                                                        \
    TARVELO_SETTING_PARTS(Type, name, Form, key __VA_OPT__(, ) __VA_ARGS__)

/// A setting QML reads in its QML form (settingsqml::toQml) and does not write.
#define TARVELO_SETTING_SHOWN_AS(Type, QmlType, name, Setter, Form, key, ...)                              \
    Q_PROPERTY(QmlType name READ name##ForQml NOTIFY name##Changed)                                        \
public:                                                                                                     \
    void Setter(const Type &value) { m_##name.assign(value); }                                             \
                                                                                                            \
private:                                                                                                    \
    [[nodiscard]] QmlType name##ForQml() const { return ::tarvelo::settingsqml::toQml(m_##name.value()); } \
    TARVELO_SETTING_PARTS(Type, name, Form, key __VA_OPT__(, ) __VA_ARGS__)

/// An enumeration stored by raw value; QML reads and writes the raw value, and a text that
/// names no case is ignored.
#define TARVELO_ENUM_SETTING(Type, name, Setter, allCases, key, ...)                                       \
    Q_PROPERTY(QString name READ name##Raw WRITE Setter##Raw NOTIFY name##Changed)                         \
public:                                                                                                     \
    void Setter(const Type &value) { m_##name.assign(value); }                                             \
                                                                                                            \
private:                                                                                                    \
    [[nodiscard]] QString name##Raw() const { return rawValue(m_##name.value()); }                         \
    void Setter##Raw(const QString &raw)                                                                   \
    {                                                                                                       \
        if (const auto value = ::tarvelo::caseFromRaw(allCases, raw))                                      \
            Setter(*value);                                                                                 \
    }                                                                                                       \
    TARVELO_SETTING_PARTS(Type, name, ::tarvelo::settingform::RawEnum<allCases>, key __VA_OPT__(, ) __VA_ARGS__)
