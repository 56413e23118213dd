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
    /// (As QML reads it: the chosen colour as it reads in this scheme, see ink().)
    Q_PROPERTY(QColor accent READ accentInk WRITE setAccent NOTIFY accentChanged)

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
    Q_PROPERTY(QColor appGreen READ appGreenInk NOTIFY paletteChanged)
    /// Expenses, spent amounts, negative states, destructive actions.
    Q_PROPERTY(QColor appRed READ appRedInk NOTIFY paletteChanged)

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
    /// The colour emoji face: a text of emoji alone names it, for the face's own line height
    /// (the text face falls back to it for emoji inside sentences). Empty when none is installed.
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)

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
    /// The accent, green and red as they read in this scheme (ink()): what screens draw.
    [[nodiscard]] QColor accentInk() const { return ink(m_accent, m_dark); }
    [[nodiscard]] QColor appGreenInk() const { return ink(appGreen(), m_dark); }
    [[nodiscard]] QColor appRedInk() const { return ink(appRed(), m_dark); }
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
    /// The part of roundedFamily() any thread may do: adds the rounded face to the font
    /// database and returns its family. Once per process, after the QGuiApplication is made.
    static QString loadRoundedFace();
    [[nodiscard]] static QString emojiFamily();
    /// The face for a text that may be emoji only ("♌", a typed emoji): the emoji face when it
    /// holds an emoji and no letter or digit; else the text face (whose fallback draws the
    /// emoji of a sentence in colour).
    Q_INVOKABLE static QString familyFor(const QString &text);
    /// Pictographs and the symbols of emoji kind (☀ ✈ ⛰ ♈) a text face may also hold; the
    /// check marks and crosses (✓ ✕) are text symbols.
    [[nodiscard]] static bool isEmoji(char32_t c);
    /// A colour as text reads on the screens, cards and the light tints of colours:
    /// the colour itself when it stands out enough, else darkened (light) or lightened (dark)
    /// in its own hue until it does.
    Q_INVOKABLE static QColor ink(const QColor &color, bool dark);
    /// The text colour on a solid fill of `fill`: white or black, whichever reads better.
    Q_INVOKABLE static QColor inkOn(const QColor &fill);
    /// The contrast ratio of two opaque colours, 1 to 21.
    [[nodiscard]] static double contrast(const QColor &a, const QColor &b);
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
