#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

class AppSettingsStore;

/// The look shared by every screen: light and dark palettes standing in for the platform's
/// system colours, the fixed app colours, the accent colour and the text style sizes.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Dark appearance; the shell sets it from the colour scheme setting.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY paletteChanged)
    /// The accent colour of the whole application.
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)

    /// Background of screens (grouped background).
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY paletteChanged)
    /// Fill of cards and form rows (secondary grouped background).
    Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY paletteChanged)
    /// Primary, secondary and tertiary text.
    Q_PROPERTY(QColor label READ label NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY paletteChanged)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY paletteChanged)
    /// Fill of unselected tiles and inactive controls.
    Q_PROPERTY(QColor tertiarySystemFill READ tertiarySystemFill NOTIFY paletteChanged)
    /// Thin dividers between rows.
    Q_PROPERTY(QColor separator READ separator NOTIFY paletteChanged)
    /// The raised part of a control on a fill track: the selected segment, a switch's knob.
    Q_PROPERTY(QColor raisedFill READ raisedFill NOTIFY paletteChanged)
    /// Background of menus, pickers and alerts floating above a screen or sheet.
    Q_PROPERTY(QColor elevatedBackground READ elevatedBackground NOTIFY paletteChanged)
    /// Neutral gray (fallback swatches, disabled symbols).
    Q_PROPERTY(QColor gray READ gray CONSTANT)
    /// Incomes, received amounts, positive states.
    Q_PROPERTY(QColor appGreen READ appGreen CONSTANT)
    /// Expenses, spent amounts, negative states, destructive actions.
    Q_PROPERTY(QColor appRed READ appRed CONSTANT)

    /// Text style sizes in pixels.
    Q_PROPERTY(int largeTitle MEMBER m_largeTitle CONSTANT)
    Q_PROPERTY(int title MEMBER m_title CONSTANT)
    Q_PROPERTY(int title2 MEMBER m_title2 CONSTANT)
    Q_PROPERTY(int title3 MEMBER m_title3 CONSTANT)
    Q_PROPERTY(int headline MEMBER m_headline CONSTANT)
    Q_PROPERTY(int body MEMBER m_body CONSTANT)
    Q_PROPERTY(int callout MEMBER m_callout CONSTANT)
    Q_PROPERTY(int subheadline MEMBER m_subheadline CONSTANT)
    Q_PROPERTY(int footnote MEMBER m_footnote CONSTANT)
    Q_PROPERTY(int caption MEMBER m_caption CONSTANT)
    Q_PROPERTY(int caption2 MEMBER m_caption2 CONSTANT)
    /// The default inner padding of cards and rows.
    Q_PROPERTY(int padding MEMBER m_padding CONSTANT)
    /// The rounded face of large figures (bundled); empty when it could not be loaded.
    Q_PROPERTY(QString roundedFamily READ roundedFamily CONSTANT)

public:
    /// The one instance, also handed to QML.
    static Theme *shared();
    /// QML's instance: the shared one, following the shared settings store's accent.
    static Theme *create(QQmlEngine *, QJSEngine *);
    /// Takes the accent colour from the store, now and whenever its accent preset changes.
    void followSettings(AppSettingsStore *store);

    [[nodiscard]] bool dark() const { return m_dark; }
    void setDark(bool dark);
    [[nodiscard]] QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    [[nodiscard]] QColor screenBackground() const;
    [[nodiscard]] QColor cardBackground() const;
    [[nodiscard]] QColor label() const;
    [[nodiscard]] QColor secondaryLabel() const;
    [[nodiscard]] QColor tertiaryLabel() const;
    [[nodiscard]] QColor tertiarySystemFill() const;
    [[nodiscard]] QColor separator() const;
    [[nodiscard]] QColor raisedFill() const;
    [[nodiscard]] QColor elevatedBackground() const;
    [[nodiscard]] static QString roundedFamily();
    [[nodiscard]] static QColor gray();
    [[nodiscard]] static QColor appGreen();
    [[nodiscard]] static QColor appRed();

signals:
    void paletteChanged();
    void accentChanged();

private:
    explicit Theme(QObject *parent = nullptr);

    QMetaObject::Connection m_settingsConnection;
    bool m_dark = false;
    QColor m_accent;
    int m_largeTitle = 34;
    int m_title = 28;
    int m_title2 = 22;
    int m_title3 = 20;
    int m_headline = 17;
    int m_body = 17;
    int m_callout = 16;
    int m_subheadline = 15;
    int m_footnote = 13;
    int m_caption = 12;
    int m_caption2 = 11;
    int m_padding = 16;
};

} // namespace tarvelo
