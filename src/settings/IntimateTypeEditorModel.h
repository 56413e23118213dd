#pragma once

#include "model/contexts/cycle/IntimateTypeItem.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/TextFieldEdit.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts of the intimate type editor.
struct IntimateTypeEditorLabels {
    Q_GADGET
    QML_VALUE_TYPE(intimateTypeEditorLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
public:
    QString title = QStringLiteral("Тип");
    QString namePrompt = QStringLiteral("Название");
    QString save = QStringLiteral("Сохранить");
};

/// "Тип": renames one intimate type. The id and the built-in mark go back unchanged, so the
/// entries recorded with the type keep referring to it.
class IntimateTypeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the intimate types section")
    Q_PROPERTY(tarvelo::IntimateTypeEditorLabels labels READ labels CONSTANT)
    /// The name as typed; the start of the stored name when it is longer than the field holds.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    /// The name field shows only the start of the stored name: an edit keeps only that.
    Q_PROPERTY(bool nameShownInPart READ nameShownInPart CONSTANT)
    /// A name of more than spaces and tabs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The name differs from the stored one.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    IntimateTypeEditorModel(AppSettingsStore &settings, IntimateTypeItem item, QObject *parent = nullptr);

    [[nodiscard]] IntimateTypeEditorLabels labels() const { return {}; }
    [[nodiscard]] QString name() const { return TextFieldEdit::shown(m_item.name); }
    [[nodiscard]] bool nameShownInPart() const { return m_nameInField.storedShownInPart(); }
    void setName(const QString &typed);
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs({ m_item.name }); }
    [[nodiscard]] const IntimateTypeItem &item() const { return m_item; }

    /// Stores the type under its id with the name as typed, then closes; a type deleted
    /// meanwhile is not brought back, and a name left unchanged is not written.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    AppSettingsStore &m_settings;
    IntimateTypeItem m_item;
    const TextFieldEdit m_nameInField; ///< the stored name, for what the field hands back
    EditorBaseline m_baseline;
};

} // namespace tarvelo
