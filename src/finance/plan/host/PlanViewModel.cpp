/*
 * Keeps the section shown and the chips in step. A tap or a return to the tab goes through
 * setSection(), which rebuilds the chips and then signals, while a change of the stored order
 * rebuilds the chips alone and leaves the section as it is. The chips and the restored first
 * section both come from chipOrder().
 */
#include "finance/plan/host/PlanViewModel.h"

#include "finance/plan/host/PlanSectionsModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"

#include <array>

namespace tarvelo {

PlanViewModel::PlanViewModel(QObject *parent) : PlanViewModel(ScreenEnvironment {}, parent) {}

PlanViewModel::PlanViewModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_chips(new PlanSectionsModel(this))
{
    connect(&m_env.settingsStore().finance(), &FinanceSettings::planSectionOrderChanged, this,
            &PlanViewModel::rebuildChips);
    restoreFirstSection();
    // Needed even after the restore: when the first section is already the default, incomes,
    // setSection() returns early and no chips have been built.
    rebuildChips();
}

PlanViewModel::~PlanViewModel() = default;

QList<PlanSectionID> PlanViewModel::chipOrder() const
{
    QList<PlanSectionID> order;
    std::array<bool, allPlanSections.size()> seen {};
    for (PlanSectionID section : m_env.settingsStore().finance().planSectionOrder()) {
        // The enum value is the index, so the values must run from 0 without gaps. An order of
        // incomes, budgets, incomes gives incomes, budgets: the first occurrence keeps its place.
        bool &was = seen[std::size_t(section)];
        if (!was)
            order.append(section);
        was = true;
    }
    return order;
}

QString PlanViewModel::sourceOf(PlanSectionID section)
{
    switch (section) {
    case PlanSectionID::incomes: return QStringLiteral("IncomesView.qml");
    case PlanSectionID::expenses: return QStringLiteral("ExpensesView.qml");
    case PlanSectionID::reserves: return QStringLiteral("ReservesView.qml");
    case PlanSectionID::installments: return QStringLiteral("InstallmentsView.qml");
    case PlanSectionID::budgets: return QStringLiteral("BudgetsView.qml");
    case PlanSectionID::shopping: return QStringLiteral("ShoppingView.qml");
    }
    return QStringLiteral("IncomesView.qml");
}

void PlanViewModel::select(const QString &section)
{
    if (const auto chosen = planSectionFromRaw(section))
        setSection(*chosen);
}

void PlanViewModel::restoreFirstSection()
{
    const QList<PlanSectionID> order = chipOrder();
    if (!order.isEmpty())
        setSection(order.front());
}

void PlanViewModel::setSection(PlanSectionID section)
{
    if (section == m_section)
        return;
    // Stored before the rebuild, which compares each section with m_section to mark the selected
    // chip.
    m_section = section;
    rebuildChips();
    emit sectionChanged();
}

void PlanViewModel::rebuildChips()
{
    std::vector<PlanSectionRow> rows;
    for (PlanSectionID section : chipOrder())
        rows.push_back({ rawValue(section), planSectionLabel(section), section == m_section });
    m_chips->setRows(std::move(rows));
}

} // namespace tarvelo
