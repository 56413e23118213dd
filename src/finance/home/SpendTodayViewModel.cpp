/*
 * Runs a form that records one spending or changes a stored one. The constructor fills the fields
 * from the record or from defaults and settles the plan; recompute() then derives the budget rows,
 * hint, maximum and preview from the fields and the store. Setters change one field and either
 * recompute or only emit changed(). save() merges the form with the record as it is now and passes
 * the result to SpendingMirrors. The tie found by load() decides which fields may change and which
 * amounts are accepted.
 */
#include "finance/home/SpendTodayViewModel.h"

#include "finance/home/BudgetOptionsModel.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingTags.h"
#include "model/settings/AppSettingsStore.h"
#include "model/Amounts.h"
#include "model/FlexibleBudget.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/FixedExpense.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/InstallmentPlan.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategories.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/DateFieldModel.h"
#include "ui/forms/EditorTitle.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

// m_record is built from m_env.store, so m_env must stay declared before it. The category set here
// is the default of a new spending; load() replaces it for a stored one.
SpendTodayViewModel::SpendTodayViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                         const QDateTime &initialDate, QObject *parent)
    : QObject(parent), m_env(env), m_initialDate(initialDate),
      m_record(m_env.store, existingIdentity), m_options(new BudgetOptionsModel(this)),
      m_category(QStringLiteral("Еда"))
{
    // load() ends in settlePlan() itself, so both branches leave the plan and the budget settled
    // before recompute() reads them.
    if (const SpendingRecord *record = m_record.get())
        load(*record);
    else
        settlePlan(nullptr);
    // Lets save() tell a category picked in the form from the one it opened with.
    m_openedCategory = m_category;
    // The owners too: what a contribution may still hold follows its expense or plan.
    m_refresh = new LiveRefresh(m_env,
                                { RecordKind::FlexibleBudget, RecordKind::SpendingRecord, RecordKind::FixedExpense,
                                  RecordKind::InstallmentPlan },
                                this);
    connect(m_refresh, &LiveRefresh::refreshNeeded, this, &SpendTodayViewModel::recompute);
    recompute();
    // Taken after settlePlan() has adjusted the plan and the budget, so that hasChanges() does not
    // count those adjustments as the user's edits.
    m_baseline.take(form());
}

QVariantList SpendTodayViewModel::form() const
{
    // setForm() reads these values by position, so the two must change together. A missing budget
    // travels as an invalid QVariant, which keeps it apart from a budget title.
    return { m_title, m_amountText, m_category, m_isPlanned, m_selectedBudgetTitle ? QVariant(*m_selectedBudgetTitle) : QVariant() };
}

// Only writes the fields, with no recompute() and no changed(); save() uses it in the middle of a
// merge and reads the fields right after.
void SpendTodayViewModel::setForm(const QVariantList &form)
{
    m_title = form[0].toString();
    m_amountText = form[1].toString();
    m_category = form[2].toString();
    m_isPlanned = form[3].toBool();
    m_selectedBudgetTitle = form[4].isNull() ? std::nullopt : std::optional<QString>(form[4].toString());
}

void SpendTodayViewModel::load(const SpendingRecord &record)
{
    // The record's own date replaces the one passed in, so the running budgets and the days left
    // are counted from the day of the spending.
    m_initialDate = record.date();
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_amount = OpenedAmount(record.amount());
    m_amountText = m_amount.text();
    m_category = record.category();
    // For an untied record settlePlan() replaces this flag and the budget title below with what
    // the ledger reports.
    m_isPlanned = record.isPlanned();
    m_selectedBudgetTitle = SpendingTags::budgetNameOf(record.note());
    m_monthKey = SpendingTags::parseMonthKey(record.note());
    // Reset first, because save() can run load() a second time on the same form.
    m_tie = Tie::none;
    m_tieText.clear();
    // A month key in the note settles the tie by itself; the ledger is asked for an owner only
    // when there is none.
    if (m_monthKey) {
        m_tie = Tie::monthBooking;
        m_tieText = describeBooking(record);
    } else if (const SpendingLedger::RecordOwner owner = SpendingLedger::ownerOf(record, m_env.ledgerScope());
               owner.item) {
        m_tie = Tie::purchase;
        m_tieText = QStringLiteral("Покупка «") + textStart(owner.item->name())
            + QStringLiteral("» из списка — изменится вместе с тратой");
    } else if (owner.transaction) {
        m_tie = Tie::oneTime;
        m_tieText = QStringLiteral("Разовая операция «") + textStart(owner.transaction->title())
            + QStringLiteral("» из календаря — изменится вместе с тратой");
    }
    settlePlan(&record);
}

void SpendTodayViewModel::settlePlan(const SpendingRecord *record)
{
    // A purchase is drawn from its category's budget, a month's booking from none.
    if (isTied())
        return;
    // The plan as the budgets took it: a record no budget took (saved planned while none
    // ran, or a budget made after it) opens outside the plan, the one that took it chosen.
    if (record) {
        const FlexibleBudget *taken = SpendingLedger::takingBudget(*record, m_env.ledgerScope());
        m_isPlanned = taken != nullptr;
        m_selectedBudgetTitle = taken ? std::optional<QString>(taken->title()) : std::nullopt;
    }
    // Does nothing when a budget is already set, so it serves a new record and one that no budget
    // took. In the latter case the choice waits until the user switches to planned.
    preselectBudget();
    // With no budget running on the day, spending is outside the plan: the form says so.
    if (activeBudgets().empty())
        m_isPlanned = false;
}

SpendTodayViewModel::~SpendTodayViewModel() = default;

const QStringList &SpendTodayViewModel::presets()
{
    // Built on the first call and kept, since callers get a reference to it.
    static const QStringList list = categoryPresets(CustomCategoryKind::spend);
    return list;
}

QStringList SpendTodayViewModel::planChoices()
{
    return { QStringLiteral("Из бюджета"), QStringLiteral("Вне плана (спонтанно)") };
}

QString SpendTodayViewModel::categoryKind()
{
    return rawValue(CustomCategoryKind::spend);
}

QString SpendTodayViewModel::navigationTitle() const
{
    return isEditing() ? QStringLiteral("Изменить трату") : QStringLiteral("Потратил сегодня");
}

QString SpendTodayViewModel::confirmText() const
{
    return isEditing() ? QStringLiteral("Сохранить") : QStringLiteral("Записать");
}

void SpendTodayViewModel::setTitle(const QString &typed)
{
    // The comparison is made on the title that edited() gives, not on the raw field text.
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void SpendTodayViewModel::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    // The preview and the beyond-maximum flag depend on the amount, so a bare changed() would
    // leave them stale.
    m_amountText = text;
    recompute();
}

void SpendTodayViewModel::setCategory(const QString &category)
{
    // The category of a purchase or a month's booking is its owner's.
    if (category == m_category || isTied())
        return;
    // No recompute() is needed: the category only matters to preselectBudget(), and a budget
    // already chosen stays chosen.
    m_category = category;
    emit changed();
}

void SpendTodayViewModel::setIsPlanned(bool planned)
{
    if (planned == m_isPlanned || isTied())
        return;
    m_isPlanned = planned;
    recompute();
}

bool SpendTodayViewModel::canSave() const
{
    const std::optional<Decimal> amount = typedAmount();
    // The optional is tested before it is dereferenced, so ownerTakes() is reached only with a
    // readable amount.
    return !trimmedTitle(m_title).isEmpty() && amount && ownerTakes(*amount);
}

bool SpendTodayViewModel::ownerTakes(const Decimal &amount) const
{
    if (m_tie != Tie::purchase && m_tie != Tie::monthBooking)
        return true;
    // What it holds now always stands; a purchase or a booking of nothing is none at all.
    const SpendingRecord *record = m_record.get();
    // Comes before the range check, so a record can still be renamed after its owner's maximum has
    // dropped below the stored amount.
    if (record && amount == record->amount())
        return true;
    // With a maximum of 300, an amount of 300 passes while 301 and 0 do not. A purchase has no
    // maximum here, so only the lower bound applies to it.
    return amount.signum() > 0 && (!m_maximum || amount <= *m_maximum);
}

// Needs m_monthKey to be set; load() calls it only after testing that.
QString SpendTodayViewModel::describeBooking(const SpendingRecord &record) const
{
    const bool reserve = m_monthKey->kind == SpendingTags::MonthKey::Kind::reserve;
    // The object's title as it is now; the record's own when the object is gone.
    QString subject = record.title();
    if (m_env.store) {
        if (reserve) {
            if (const FixedExpense *expense = m_env.store->find<FixedExpense>(m_monthKey->identity))
                subject = expense->title();
        } else if (const InstallmentPlan *plan = m_env.store->find<InstallmentPlan>(m_monthKey->identity)) {
            subject = plan->title();
        }
    }
    QString text = (reserve ? QStringLiteral("Отложено на «") : QStringLiteral("Платёж по рассрочке «"))
        + textStart(subject) + u'»';
    // A key with month 13 or year 0 leaves the month out of the text instead of asking for its
    // title.
    if (m_monthKey->month >= 1 && m_monthKey->month <= 12 && m_monthKey->year > 0) {
        QString month = DateFieldModel::monthTitle(m_monthKey->year, m_monthKey->month);
        // The month follows "за" inside a sentence, so its first letter is lowered.
        month[0] = month[0].toLower();
        text += QStringLiteral(" за ") + month;
    }
    return text + QStringLiteral(" — не из бюджета");
}

std::vector<FlexibleBudget *> SpendTodayViewModel::activeBudgets() const
{
    if (!m_env.store)
        return {};
    return SpendingLedger::budgetsRunningOn(m_env.store->fetch<FlexibleBudget>(), m_initialDate, m_env.calendar);
}

// Compares titles, not objects. Without a chosen title the first running budget counts as chosen;
// a chosen title that no running budget bears matches nothing, and recompute() then leaves the
// index at -1.
bool SpendTodayViewModel::isChosen(const FlexibleBudget &budget, const std::vector<FlexibleBudget *> &active) const
{
    if (m_selectedBudgetTitle)
        return budget.title() == *m_selectedBudgetTitle;
    return !active.empty() && budget.title() == active.front()->title();
}

void SpendTodayViewModel::preselectBudget()
{
    if (m_selectedBudgetTitle)
        return;
    const std::vector<FlexibleBudget *> active = activeBudgets();
    // The same category wins over list order: for "Еда", with running budgets of "Транспорт" and
    // then "Еда", the second is taken. The first one is the fallback when no category matches.
    const auto sameCategory = std::find_if(active.begin(), active.end(),
                                           [this](const FlexibleBudget *b) { return b->category() == m_category; });
    if (sameCategory != active.end())
        m_selectedBudgetTitle = (*sameCategory)->title();
    else if (!active.empty())
        m_selectedBudgetTitle = active.front()->title();
}

void SpendTodayViewModel::chooseBudget(int index)
{
    if (index < 0 || index >= m_options->count() || isTied())
        return;
    // The title, not the index, is remembered, because recompute() replaces the rows and a
    // budget's position may change.
    m_selectedBudgetTitle = m_options->row(index).title;
    recompute();
}

// Derives what is shown but not typed, then announces it with a single changed(). It runs on
// construction, on a store refresh and after an edit of the amount, the plan or the budget, and
// leaves the form's own fields as they are.
void SpendTodayViewModel::recompute()
{
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    // A purchase or a month's booking offers no budget.
    const std::vector<FlexibleBudget *> active = isTied() ? std::vector<FlexibleBudget *>() : activeBudgets();

    std::vector<BudgetOptionRow> rows;
    m_chosenIndex = -1;
    const FlexibleBudget *chosen = nullptr;
    for (const FlexibleBudget *budget : active) {
        if (!chosen && isChosen(*budget, active)) {
            chosen = budget;
            // Taken before the row is added, so the current size is the index the row is about to
            // get. Only the first match counts.
            m_chosenIndex = int(rows.size());
        }
        rows.push_back(BudgetOptionRow::of(*budget, money(budget->remaining())));
    }
    m_options->setRows(std::move(rows));

    m_maximum.reset();
    m_maximumText.clear();
    if (const SpendingRecord *record = m_record.get(); record && m_tie == Tie::monthBooking) {
        // Asked anew on each pass, since the owning expense or plan may change while the form is
        // open.
        m_maximum = SpendingMonths::monthBookingMaximum(*record, m_env.ledgerScope());
        if (m_maximum)
            m_maximumText = QStringLiteral("Максимум: ") + money(*m_maximum);
    }
    const std::optional<Decimal> typed = typedAmount();
    // An unchanged amount is not flagged: with 500 stored and a maximum of 300, typing 500 gives
    // false and typing 501 gives true.
    m_beyondMaximum = m_maximum && typed && *typed > *m_maximum && !ownerTakes(*typed);

    m_showsBudgetPicker = m_isPlanned && !active.empty();
    if (isTied())
        m_hintText.clear();
    else if (!m_isPlanned && active.empty())
        m_hintText = QStringLiteral("Нет активных бюджетов — трата спишется из «Свободных» денег на главном экране");
    else if (!m_isPlanned)
        m_hintText = QStringLiteral("Спишется из «Свободных» денег на главном экране");
    else if (active.empty())
        m_hintText = QStringLiteral("Нет активных бюджетов — создай в Плане → Бюджеты");
    else
        m_hintText.clear();

    // A planned spending can still lack a budget, when none runs or none bears the chosen title;
    // the preview is hidden then.
    m_showsPreview = m_isPlanned && chosen;
    if (m_showsPreview) {
        // Unreadable text counts as zero. With 1 000 left in the budget that already took a stored
        // 300, a new amount of 500 gives 1 000 - 500 + 300 = 800.
        Decimal remaining = chosen->remaining() - typedAmount().value_or(Decimal());
        // The edited amount is given back before the new one is drawn, but only by the
        // budget that took it.
        if (const SpendingRecord *record = m_record.get();
            record && SpendingLedger::takingBudget(*record, m_env.ledgerScope()) == chosen)
            remaining += record->amount();
        // Both the spending's day and the last day count: a difference of 2 days gives 3. The
        // floor of 1 keeps the division below from a zero divisor when the budget ends before that
        // day.
        const int days = std::max(
            m_env.calendar.daysBetween(m_env.calendar.startOfDay(m_initialDate), chosen->endDate()) + 1, 1);
        // A shortfall is shown as zero and told by the flag: 300 left and 500 typed give -200,
        // displayed as 0 and marked overdrawn.
        m_previewRemainingText = money(positivePart(remaining));
        m_previewOverdrawn = remaining.isNegative();
        m_previewDaysText = QString::number(days);
        m_previewDailyText = money(positivePart(remaining) / Decimal(days));
    } else {
        m_previewRemainingText.clear();
        m_previewOverdrawn = false;
        m_previewDaysText.clear();
        m_previewDailyText.clear();
    }
    emit changed();
}

bool SpendTodayViewModel::save()
{
    if (!typedAmount() || !canSave())
        return false;
    // Checked before the no-change exit, so a vanished record is reported even when the form is
    // untouched. The flag set here is what lets saveAsNew() run.
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (isEditing() && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // load() inside the merge can change the date, the tie and the stored amount as well as the
    // form, so the code below must read the members again, not values taken earlier.
    if (const SpendingRecord *record = m_record.get())
        if (m_baseline.rebase(form(), [&] { load(*record); return form(); }, [this](const QVariantList &f) { setForm(f); }))
            m_env.keepOverridden(*record);
    // Read a second time because the merge may have replaced both the amount text and the opened
    // amount it is read through.
    const std::optional<Decimal> amount = typedAmount();
    if (!amount)
        return false;
    const QString title = trimmedTitle(m_title);

    const std::vector<FlexibleBudget *> active = activeBudgets();
    std::optional<QString> budgetTitle;
    std::optional<QString> budgetCategory;
    if (m_isPlanned) {
        budgetTitle = m_selectedBudgetTitle;
        // The same fallback as in isChosen(), so the budget written is the one the form showed.
        if (!budgetTitle && !active.empty())
            budgetTitle = active.front()->title();
        const auto match = std::find_if(active.begin(), active.end(), [&](const FlexibleBudget *b) {
            return budgetTitle && b->title() == *budgetTitle;
        });
        // When no running budget bears the title, the spending's own category stands in. An
        // unplanned spending passes neither a budget title nor a budget category.
        budgetCategory = match != active.end() ? (*match)->category() : m_category;
    }

    // An edited record goes through its owner, when it has one, in the ledger.
    if (SpendingRecord *record = m_record.get())
        SpendingMirrors::saveSpendToday(*record, title, *amount, m_category, budgetCategory, budgetTitle, m_isPlanned,
                                       m_env.ledgerScope());
    else
        SpendingMirrors::recordSpendToday(title, *amount, m_category, budgetCategory, budgetTitle, m_isPlanned,
                                         m_initialDate, m_env.ledgerScope());

    // A category chosen here is offered next time; a record's own (another device's, a
    // mirror's) is not the user's choice.
    if (m_category != m_openedCategory && !presets().contains(m_category))
        customcategories::add(m_env.settingsStore(), m_category, CustomCategoryKind::spend);
    emit closeRequested();
    return true;
}

// m_chosenIndex and the option rows are set in the same recompute(), so a non-negative index
// refers to an existing row.
QString SpendTodayViewModel::chosenBudgetName() const
{
    return m_chosenIndex >= 0 ? m_options->row(m_chosenIndex).name : QString();
}

QString SpendTodayViewModel::chosenBudgetDetail() const
{
    return m_chosenIndex >= 0 ? m_options->row(m_chosenIndex).detail : QString();
}

bool SpendTodayViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    // With no record referenced, save() goes on to recordSpendToday(), using the form's fields and
    // m_initialDate.
    m_record = {};
    m_gone = false;
    return save();
}

void SpendTodayViewModel::deleteRecord()
{
    // If the record is already gone, nothing is deleted and the form closes all the same.
    if (SpendingRecord *record = m_record.get())
        SpendingLedger::deleteSpending(*record, m_env.ledgerScope());
    emit closeRequested();
}

void SpendTodayViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
