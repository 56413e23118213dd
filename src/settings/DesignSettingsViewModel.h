#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts of the design settings.
struct DesignSettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(designSettingsLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString lookHeader MEMBER lookHeader CONSTANT)
    Q_PROPERTY(QString theme MEMBER theme CONSTANT)
    Q_PROPERTY(QString resetLook MEMBER resetLook CONSTANT)
public:
    QString title = QStringLiteral("Дизайн");
    QString lookHeader = QStringLiteral("Оформление");
    QString theme = QStringLiteral("Тема");
    QString resetLook = QStringLiteral("Сбросить оформление");
};

/// "Дизайн": the colour scheme, the accent colour and their reset.
class DesignSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::DesignSettingsLabels labels READ labels CONSTANT)
    /// The scheme choices: { id, label } for system, light, dark.
    Q_PROPERTY(QVariantList schemeOptions READ schemeOptions CONSTANT)
    /// Raw value of the chosen scheme.
    Q_PROPERTY(QString schemeId READ schemeId NOTIFY changed)
    /// Raw value of the chosen accent preset.
    Q_PROPERTY(QString accentId READ accentId NOTIFY changed)

public:
    explicit DesignSettingsViewModel(QObject *parent = nullptr);
    explicit DesignSettingsViewModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] DesignSettingsLabels labels() const { return {}; }
    [[nodiscard]] static QVariantList schemeOptions();
    [[nodiscard]] QString schemeId() const;
    [[nodiscard]] QString accentId() const;

    Q_INVOKABLE void chooseScheme(const QString &id);
    Q_INVOKABLE void chooseAccent(const QString &id);
    /// "Сбросить оформление": the system scheme, the first accent, compact tab labels.
    Q_INVOKABLE void resetLook();

signals:
    void changed();

private:
    AppSettingsStore &m_settings;
};

} // namespace tarvelo
