/*
 * Holds a budget as the user types it and leaves the store alone until save(), saveAsNew() or
 * deleteBudget(). The constructor fills the fields from the record, if there is one, then takes
 * form() as the baseline for hasChanges() and save(). The setters change one field each and emit
 * changed(), while the preview and canSave() are worked out from the typed texts on each call.
 * save() first brings the edits onto the record's present values, then writes; when it finds the
 * record gone, it sets the flag that saveAsNew() needs.
 */
#include "finance/plan/budgets/AddBudgetViewModel.h"

#include "model/FlexibleBudget.h"
#include "model/PushScheduler.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

#include <algorithm>

namespace tarvelo {

AddBudgetViewModel::AddBudgetViewModel(const ScreenEnvironment &env, const QString &existingIdentity, QObject *parent)
    : QObject(parent), m_env(env), m_record(m_env.store, existingIdentity)
{
    if (const FlexibleBudget *budget = m_record.get())
        load(*budget);
    m_openedDuration = m_durationDays;
    // Taken after load(), so an untouched sheet counts as unchanged; for a new budget the baseline
    // is the member defaults.
    m_baseline.take(form());
}

// Also called from the rebase in save(), so it must set every field that form() returns. The
// duration counts both end days: a difference of 9 days gives 10, and an end before the start
// still gives 1.
void AddBudgetViewModel::load(const FlexibleBudget &record)
{
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_amount = OpenedAmount(record.totalAmount());
    m_amountText = m_amount.text();
    m_spent = OpenedAmount(record.spentAmount());
    m_spentText = m_spent.text();
    m_category = record.category();
    // The stored instants as they are, not their days: a budget saved here spans whole days.
    m_durationDays
        = std::max(1, m_env.calendar.difference(Calendar::Component::Day, record.startDate(), record.endDate()) + 1);
    // When save() rebases, this becomes the record's present duration, so the later test for a
    // changed duration compares with what is stored now.
    m_openedDuration = m_durationDays;
}

void AddBudgetViewModel::setForm(const QVariantList &form)
{
    // The indexes follow the order in form(); a field added there must be added here too. No
    // changed() is emitted.
    m_title = form[0].toString();
    m_amountText = form[1].toString();
    m_spentText = form[2].toString();
    m_category = form[3].toString();
    m_durationDays = form[4].toInt();
}

QStringList AddBudgetViewModel::presets()
{
    return categoryPresets(CustomCategoryKind::budget);
}

QVariantList AddBudgetViewModel::form() const
{
    return { m_title, m_amountText, m_spentText, m_category, m_durationDays };
}

QString AddBudgetViewModel::categoryKind()
{
    return rawValue(CustomCategoryKind::budget);
}

QString AddBudgetViewModel::navigationTitle() const
{
    return isEditing() ? QStringLiteral("Изменить бюджет") : QStringLiteral("Новый бюджет");
}

void AddBudgetViewModel::setTitle(const QString &typed)
{
    // The field may show only the start of the stored title, so the typed text goes through
    // m_titleInField before it is compared with m_title.
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void AddBudgetViewModel::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit changed();
}

void AddBudgetViewModel::setSpentText(const QString &text)
{
    if (text == m_spentText)
        return;
    m_spentText = text;
    emit changed();
}

void AddBudgetViewModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit changed();
}

void AddBudgetViewModel::setDurationDays(int days)
{
    // Values below 1 are ignored, as previewDailyText() divides by the duration. There is no upper
    // limit, since a stored budget may be longer than the menu offers.
    if (days == m_durationDays || days < 1)
        return;
    m_durationDays = days;
    emit changed();
}

std::optional<Decimal> AddBudgetViewModel::previewLeft() const
{
    const std::optional<Decimal> amount = m_amount.read(m_amountText);
    if (!amount)
        return std::nullopt;
    // Spent text that does not read counts as 0 here. An amount of 10000 with 2500 spent leaves
    // 7500; with 12000 spent the result is 0, not -2000.
    const Decimal left = *amount - m_spent.read(m_spentText).value_or(Decimal());
    return left.signum() > 0 ? left : Decimal();
}

bool AddBudgetViewModel::showsPreview() const
{
    return previewLeft().has_value();
}

QString AddBudgetViewModel::previewDailyText() const
{
    const std::optional<Decimal> left = previewLeft();
    // Divides by the full duration, not by the days still to come: 7500 left over 10 days gives
    // 750.
    return left ? formatMoney(*left / Decimal(m_durationDays), m_env.roundMoney()) : QString();
}

QString AddBudgetViewModel::previewLeftText() const
{
    const std::optional<Decimal> left = previewLeft();
    return left ? formatMoney(*left, m_env.roundMoney()) : QString();
}

bool AddBudgetViewModel::canSave() const
{
    // The title rule is checked only here; save() tests the amount alone, so the save button has
    // to follow this.
    return !trimmedTitle(m_title).isEmpty() && m_amount.read(m_amountText).has_value();
}

bool AddBudgetViewModel::save()
{
    if (!m_amount.read(m_amountText))
        return false;
    FlexibleBudget *budget = m_record.get();
    // Checked before anything is written; m_gone brings up goneText() and unlocks saveAsNew().
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (budget && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // The record may have changed while the sheet was open, so load() reads its present values and
    // setForm() puts the combined form back. This has to precede the setters below:
    // keepOverridden() must get the record before they overwrite it.
    if (budget && m_baseline.rebase(form(), [&] { load(*budget); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*budget);
    // Read again because the rebase may have replaced both m_amount and m_amountText since the
    // first check.
    const std::optional<Decimal> amount = m_amount.read(m_amountText);
    if (!amount)
        return false;

    const QDateTime now = m_env.now();
    const QDateTime start = m_env.calendar.startOfDay(budget ? budget->startDate() : now);
    // The first day counts too, so 10 days from the 1st add 9 and end on the 10th.
    QDateTime end = m_env.calendar.addingDays(m_durationDays - 1, start);
    if (!end.isValid())
        end = start;
    const QString title = trimmedTitle(m_title);
    if (budget) {
        // The first day stays as stored; only the end follows the duration, once it is changed.
        const std::optional<Decimal> spent = m_spent.read(m_spentText);
        budget->setTitle(title);
        budget->setTotalAmount(*amount);
        // Unreadable spent text keeps the stored amount, unlike the preview, which takes it as 0.
        budget->setSpentAmount(spent.value_or(budget->spentAmount()));
        if (m_durationDays != m_openedDuration)
            budget->setEndDate(end);
        budget->setCategory(m_category);
    } else {
        m_env.store->insert(FlexibleBudget::create({ .title = title,
                                                     .totalAmount = *amount,
                                                     .spentAmount = Decimal(),
                                                     .startDate = start,
                                                     .endDate = end,
                                                     .category = m_category },
                                                   now));
    }
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

bool AddBudgetViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    // With an empty reference save() takes the insert branch, so the copy starts today and not on
    // the old first day.
    m_record = {};
    m_gone = false;
    return save();
}

void AddBudgetViewModel::deleteBudget()
{
    // A record that is already gone needs no removal or push; the sheet closes either way.
    if (FlexibleBudget *budget = m_record.get()) {
        m_env.store->remove(budget);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
    emit closeRequested();
}

void AddBudgetViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
