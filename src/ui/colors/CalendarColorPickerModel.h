#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The calendar colour rows of a context's settings: whether "Сбросить цвет по умолчанию"
/// shows, what it does, and the colour the custom colour picker starts from.
class CalendarColorPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw value of the context whose calendar colour is edited.
    Q_PROPERTY(QString context READ context WRITE setContext NOTIFY changed)
    /// The colour text being edited (bound by the settings screen).
    Q_PROPERTY(QString hex READ hex WRITE setHex NOTIFY changed)
    /// Whether the reset button shows: a custom colour is stored, or hex differs from the default.
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY changed)
    /// The custom picker's colour: hex, else the stored colour text, else the accent colour.
    Q_PROPERTY(QColor pickerColor READ pickerColor NOTIFY changed)

public:
    /// Works on the shared settings store unless given another one.
    explicit CalendarColorPickerModel(QObject *parent = nullptr);
    void setStore(AppSettingsStore *store);

    [[nodiscard]] QString context() const { return m_context; }
    void setContext(const QString &context);
    [[nodiscard]] QString hex() const { return m_hex; }
    void setHex(const QString &hex);
    [[nodiscard]] bool showsReset() const;
    [[nodiscard]] QColor pickerColor() const;

    /// The reset button: removes the stored custom colour and sets hex to the default.
    Q_INVOKABLE void reset();
    /// The custom picker wrote a colour: hex becomes its six hex digits.
    Q_INVOKABLE void pick(const QColor &color);

signals:
    void changed();
    /// The model changed hex itself (reset, custom colour): the screen stores it.
    void hexEdited(const QString &hex);

private:
    void editHex(const QString &hex);

    QPointer<AppSettingsStore> m_store;
    QMetaObject::Connection m_storeConnection;
    QString m_context = QStringLiteral("finance");
    QString m_hex;
};

} // namespace tarvelo
