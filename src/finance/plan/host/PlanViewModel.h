#pragma once

#include "finance/plan/host/PlanLabels.h"
#include "model/settings/PlanSectionID.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class PlanSectionsModel;

/// The plan tab's host: the chips of the user's section order, the section shown, the
/// QML file of its list and whether the title row carries "+".
class PlanViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/host/PlanSectionsModel.h")
    QML_ELEMENT
    /// Fixed labels of the screen.
    Q_PROPERTY(tarvelo::PlanLabels labels READ labels CONSTANT)
    /// One chip per section of the user's order, each section once.
    Q_PROPERTY(PlanSectionsModel *chips READ chips CONSTANT)
    /// The raw value of the section shown.
    Q_PROPERTY(QString section READ sectionRaw NOTIFY sectionChanged)
    /// The QML file (in this module) of the section shown, e.g. "IncomesView.qml".
    Q_PROPERTY(QString sectionSource READ sectionSource NOTIFY sectionChanged)
    /// The title row's "+": every section but the reserves has a new-item editor.
    Q_PROPERTY(bool showsPlus READ showsPlus NOTIFY sectionChanged)

public:
    explicit PlanViewModel(QObject *parent = nullptr);
    explicit PlanViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~PlanViewModel() override;

    [[nodiscard]] static PlanLabels labels() { return {}; }
    [[nodiscard]] PlanSectionsModel *chips() const { return m_chips; }
    [[nodiscard]] PlanSectionID section() const { return m_section; }
    [[nodiscard]] QString sectionRaw() const { return rawValue(m_section); }
    [[nodiscard]] QString sectionSource() const { return sourceOf(m_section); }
    [[nodiscard]] bool showsPlus() const { return m_section != PlanSectionID::reserves; }

    /// The sections with a chip: the user's order, each section once.
    [[nodiscard]] QList<PlanSectionID> chipOrder() const;
    /// The QML file of a section's list.
    [[nodiscard]] static QString sourceOf(PlanSectionID section);

    /// Shows a section (a chip was tapped); a raw value that names none changes nothing.
    Q_INVOKABLE void select(const QString &section);
    /// The tab is shown: the first section of the order is shown again, whatever was before.
    Q_INVOKABLE void restoreFirstSection();

signals:
    void sectionChanged();

private:
    void setSection(PlanSectionID section);
    void rebuildChips();

    ScreenEnvironment m_env;
    PlanSectionsModel *m_chips;
    PlanSectionID m_section = PlanSectionID::incomes;
};

} // namespace tarvelo
