#pragma once

#include "settings/IntimateTypeEditorModel.h"
#include "settings/SettingsRowListModel.h"
#include "ui/screen/SheetSlot.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts of the intimate types section.
struct IntimateTypesLabels {
    Q_GADGET
    QML_VALUE_TYPE(intimateTypesLabels)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString newTypePrompt MEMBER newTypePrompt CONSTANT)
    Q_PROPERTY(QString add MEMBER add CONSTANT)
    Q_PROPERTY(QString reset MEMBER reset CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString edit = QStringLiteral("Изменить");
    QString newTypePrompt = QStringLiteral("Новый тип");
    QString add = QStringLiteral("Добавить");
    QString reset = QStringLiteral("Сбросить типы");
    QString remove = QStringLiteral("Удалить");
};

/// "Типы интима": the user's intimate types, renamed in the editor, added from a field,
/// deleted one by one and reset to the built-in six.
class IntimateTypesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::IntimateTypesLabels labels READ labels CONSTANT)
    /// The types in stored order (key: the type's id).
    Q_PROPERTY(tarvelo::SettingsRowListModel *types READ types CONSTANT)
    /// The add field's text; kept until a type is added.
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY changed)
    /// The open editor, or null.
    Q_PROPERTY(tarvelo::IntimateTypeEditorModel *editor READ editor NOTIFY editorChanged)

public:
    explicit IntimateTypesSectionModel(QObject *parent = nullptr);
    explicit IntimateTypesSectionModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] IntimateTypesLabels labels() const { return {}; }
    [[nodiscard]] SettingsRowListModel *types() const { return m_types; }
    [[nodiscard]] QString newName() const { return m_newName; }
    void setNewName(const QString &name);
    [[nodiscard]] IntimateTypeEditorModel *editor() const { return m_editor.get(); }

    /// Reads the settings again.
    void recompute();
    /// "Добавить": a new type named by the field, trimmed; a blank field adds nothing.
    Q_INVOKABLE void add();
    Q_INVOKABLE void remove(const QString &id);
    /// "Сбросить типы": the six built-in types, at once.
    Q_INVOKABLE void reset();
    /// "Изменить": opens the editor on the type.
    Q_INVOKABLE void edit(const QString &id);
    Q_INVOKABLE void closeEditor() { m_editor.close(); }

signals:
    void changed();
    void editorChanged();

private:
    AppSettingsStore &m_settings;
    SettingsRowListModel *m_types;
    QString m_newName;
    SheetSlot<IntimateTypeEditorModel> m_editor { this, &IntimateTypesSectionModel::editorChanged };
};

} // namespace tarvelo
