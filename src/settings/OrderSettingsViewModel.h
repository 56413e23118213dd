#pragma once

#include "settings/SettingsRowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// Fixed texts shared by the order screens.
struct OrderSettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(orderSettingsLabels)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
public:
    QString edit = QStringLiteral("Изменить");
    QString done = QStringLiteral("Готово");
};

/// One of the order screens: the contexts ("Порядок календарей"), the active context's tabs
/// ("Порядок вкладок") or the plan sections ("Порядок в Плане"); a drag moves one row.
class OrderSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::OrderSettingsLabels labels READ labels CONSTANT)
    /// What is ordered; set once by the screen.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// "Календарь: Работа" on the tab order; empty otherwise.
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    /// The rows in their stored order (hidden tabs included).
    Q_PROPERTY(tarvelo::SettingsRowListModel *rows READ rows CONSTANT)

public:
    enum Kind { Contexts, Tabs, PlanSections };
    Q_ENUM(Kind)

    explicit OrderSettingsViewModel(QObject *parent = nullptr);
    OrderSettingsViewModel(AppSettingsStore &settings, Kind kind, QObject *parent = nullptr);

    [[nodiscard]] OrderSettingsLabels labels() const { return {}; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] SettingsRowListModel *rows() const { return m_rows; }

    /// The row at `from` was dragged to end up at `to`; stored at once.
    Q_INVOKABLE void move(int from, int to);
    /// Reads the settings again.
    void recompute();

signals:
    void changed();

private:

    AppSettingsStore &m_settings;
    Kind m_kind = Contexts;
    SettingsRowListModel *m_rows;
};

} // namespace tarvelo
