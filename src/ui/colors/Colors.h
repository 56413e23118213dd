#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// QML access to the hex colour rules (see HexColor.h) and the calendar colour presets.
class Colors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The calendar colour presets as a list of { name, hex }.
    Q_PROPERTY(QVariantList calendarPresets READ calendarPresets CONSTANT)
    /// The accent presets in declaration order as a list of { id, name, color }.
    Q_PROPERTY(QVariantList accentPresets READ accentPresets CONSTANT)

public:
    using QObject::QObject;

    /// The colour of a hex text, or `fallback` when the text is not a valid colour.
    Q_INVOKABLE QColor fromHex(const QString &hex, const QColor &fallback) const;
    /// Whether the text is a valid six-digit hex colour.
    Q_INVOKABLE bool isValidHex(const QString &hex) const;
    /// Six upper-case hex digits of a colour.
    Q_INVOKABLE QString toHex(const QColor &color) const;
    /// Whether two hex texts name the same swatch (compared upper-cased).
    Q_INVOKABLE bool sameHex(const QString &a, const QString &b) const;

    [[nodiscard]] static QVariantList calendarPresets();
    [[nodiscard]] static QVariantList accentPresets();
};

} // namespace tarvelo
