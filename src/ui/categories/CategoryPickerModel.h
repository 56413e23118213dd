#pragma once

#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/TextFieldEdit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

class AppSettingsStore;

/// State, texts and actions of the category block every money editor embeds: the picker over
/// the presets and the user's own categories, and, while "Другое" or an own category is
/// selected, the block that adds, renames and deletes own categories.
class CategoryPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// Raw value of the CustomCategoryKind whose own categories are shown ("expense", ...).
    Q_PROPERTY(QString kind READ kindRaw WRITE setKindRaw NOTIFY changed)
    /// The editor's built-in choices, ending with "Другое".
    Q_PROPERTY(QStringList presets READ presets WRITE setPresets NOTIFY changed)
    /// The editor's category text.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY changed)
    /// Text of the new-category field.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    /// Text of the rename field: the category's name, or its start when it is longer than the
    /// field holds, until the user types.
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY changed)
    /// The rename field shows only the start of the name: a rename keeps only that.
    Q_PROPERTY(bool renameShownInPart READ renameShownInPart NOTIFY changed)
    /// Whether the rename alert is open, and for which category.
    Q_PROPERTY(bool renaming READ isRenaming NOTIFY changed)
    Q_PROPERTY(QString renamingName READ renamingName NOTIFY changed)

    /// The picker's choices: presets, then own categories that are not presets. The category
    /// the editor opened with stands before "Другое" when it is in neither list.
    Q_PROPERTY(QStringList options READ options NOTIFY changed)
    /// The start of each of those, as the picker shows them.
    Q_PROPERTY(QStringList optionTexts READ optionTexts NOTIFY changed)
    /// Index of the selection among options; -1 shows no selected choice.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    /// Whether the own-categories block shows.
    Q_PROPERTY(bool showsCustomCategories READ showsCustomCategories NOTIFY changed)
    /// The own categories of the kind, in stored order (also those equal to a preset).
    Q_PROPERTY(QStringList customCategories READ customCategories NOTIFY changed)
    /// The start of each of those, as their rows show them.
    Q_PROPERTY(QStringList customCategoryTexts READ customCategoryTexts NOTIFY changed)
    /// Whether "Добавить" is enabled: the trimmed draft is not empty.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)

    Q_PROPERTY(QString pickerLabel READ pickerLabel CONSTANT)
    Q_PROPERTY(QString blockCaption READ blockCaption CONSTANT)
    Q_PROPERTY(QString draftPlaceholder READ draftPlaceholder CONSTANT)
    Q_PROPERTY(QString addLabel READ addLabel CONSTANT)
    Q_PROPERTY(QString blockNote READ blockNote CONSTANT)
    Q_PROPERTY(QString renameTitle READ renameTitle CONSTANT)
    Q_PROPERTY(QString renamePlaceholder READ renamePlaceholder CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)

public:
    /// Works on the shared settings store unless given another one.
    explicit CategoryPickerModel(QObject *parent = nullptr);
    void setStore(AppSettingsStore *store);

    [[nodiscard]] QString kindRaw() const { return rawValue(m_kind); }
    void setKindRaw(const QString &raw);
    [[nodiscard]] CustomCategoryKind kind() const { return m_kind; }
    void setKind(CustomCategoryKind kind);
    [[nodiscard]] QStringList presets() const { return m_presets; }
    void setPresets(const QStringList &presets);
    [[nodiscard]] QString selection() const { return m_selection; }
    /// Any change of the selection to a text that is neither "Другое" nor an own category
    /// empties the draft. The first selection handed in is the record's own category.
    void setSelection(const QString &selection);
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    [[nodiscard]] bool renameShownInPart() const { return m_renaming && TextFieldEdit::shownInPart(*m_renaming); }
    [[nodiscard]] bool isRenaming() const { return m_renaming.has_value(); }
    [[nodiscard]] QString renamingName() const { return m_renaming.value_or(QString()); }

    [[nodiscard]] QStringList options() const;
    [[nodiscard]] QStringList optionTexts() const { return textStarts(options()); }
    [[nodiscard]] int selectedIndex() const { return options().indexOf(m_selection); }
    [[nodiscard]] bool showsCustomCategories() const;
    [[nodiscard]] QStringList customCategories() const;
    [[nodiscard]] QStringList customCategoryTexts() const { return textStarts(customCategories()); }
    [[nodiscard]] bool canAdd() const { return !m_draft.trimmed().isEmpty(); }

    [[nodiscard]] static QString pickerLabel() { return QStringLiteral("Категория"); }
    [[nodiscard]] static QString blockCaption() { return QStringLiteral("Свои для «Другое»"); }
    [[nodiscard]] static QString draftPlaceholder() { return QStringLiteral("Новая категория"); }
    [[nodiscard]] static QString addLabel() { return QStringLiteral("Добавить"); }
    [[nodiscard]] static QString blockNote()
    {
        return QStringLiteral("Сохраняется и доступна при следующем выборе «Другое».");
    }
    [[nodiscard]] static QString renameTitle() { return QStringLiteral("Переименовать"); }
    [[nodiscard]] static QString renamePlaceholder() { return QStringLiteral("Название"); }
    [[nodiscard]] static QString saveLabel() { return QStringLiteral("Сохранить"); }

    /// The user chose a picker option or tapped an own-category row.
    Q_INVOKABLE void choose(const QString &name);
    /// Pencil: opens the rename alert for the row.
    Q_INVOKABLE void startRename(const QString &name);
    /// Trash: deletes the own category; a selected one gives way to "Другое".
    Q_INVOKABLE void remove(const QString &name);
    /// "Добавить": stores the trimmed draft and selects it (also when the store refused it).
    Q_INVOKABLE void add();
    /// "Сохранить" in the rename alert; the start of the name left as it was renames nothing.
    Q_INVOKABLE void saveRename();
    /// "Отмена", or the alert closed any other way.
    Q_INVOKABLE void cancelRename();
    /// Whether the row of an own category shows as selected.
    Q_INVOKABLE bool isSelected(const QString &name) const { return name == m_selection; }

signals:
    void changed();
    /// The model changed the selection itself (choice, add, rename, delete): the editor stores it.
    void selectionEdited(const QString &selection);

private:
    void editSelection(const QString &selection);
    [[nodiscard]] static QStringList textStarts(const QStringList &names);

    QPointer<AppSettingsStore> m_store;
    QMetaObject::Connection m_storeConnection;
    CustomCategoryKind m_kind = CustomCategoryKind::spend;
    QStringList m_presets;
    QString m_selection;
    /// The first selection: a stored record's category stays on offer when it is in no list
    /// (another kind's, a household member's, from an older version).
    std::optional<QString> m_opened;
    QString m_draft;
    std::optional<QString> m_renaming;
    QString m_renameText;
};

} // namespace tarvelo
