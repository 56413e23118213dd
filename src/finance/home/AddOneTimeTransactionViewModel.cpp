/*
 * Holds the editable form of a one-time transaction and writes it to the store together with its
 * spending mirror. The constructor fills the form from a stored record or from defaults and keeps
 * that state as the baseline for later comparison. Setters that touch budgets or the preview end
 * in recompute(), which derives the picker, the hint and the preview from the form. The budget
 * plan is stored inside the note, so saving first composes the note and then syncs the mirror from
 * the finished transaction.
 */
#include "finance/home/AddOneTimeTransactionViewModel.h"

#include "finance/home/BudgetOptionsModel.h"
#include "ui/forms/EditorTitle.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/money/TypedAmount.h"
#include "model/Amounts.h"
#include "model/FlexibleBudget.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingLinks.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/money/MoneyFormatting.h"

#include <algorithm>

namespace tarvelo {

AddOneTimeTransactionViewModel::AddOneTimeTransactionViewModel(const ScreenEnvironment &env,
                                                               const QString &existingIdentity,
                                                               const QDateTime &preselectedDate, QObject *parent)
    : QObject(parent), m_env(env), m_transaction(m_env.store, existingIdentity),
      m_options(new BudgetOptionsModel(this)),
      m_date(env.calendar.dateOf(preselectedDate)), m_category(QStringLiteral("Другое"))
{
    if (const OneTimeTransaction *existing = m_transaction.get())
        load(*existing);
    else
        settlePlan();
    // A change to budgets or spending only derives the shown values again; what the user typed
    // stays.
    m_refresh = new LiveRefresh(m_env, { RecordKind::FlexibleBudget, RecordKind::SpendingRecord }, this);
    connect(m_refresh, &LiveRefresh::refreshNeeded, this, &AddOneTimeTransactionViewModel::recompute);
    recompute();
    // Taken last, so that the budget picked by default is part of the baseline and does not count
    // as a change.
    m_baseline.take(form());
}

// The positions must match those read in setForm(). An invalid QVariant in the last place means
// that no budget is selected.
QVariantList AddOneTimeTransactionViewModel::form() const
{
    return { m_isIncome, m_title, m_amountText, m_date, m_category, m_note, m_isPlanned, m_selectedBudgetTitle ? QVariant(*m_selectedBudgetTitle) : QVariant() };
}

void AddOneTimeTransactionViewModel::setForm(const QVariantList &form)
{
    m_isIncome = form[0].toBool();
    m_title = form[1].toString();
    m_amountText = form[2].toString();
    m_date = form[3].toDate();
    m_category = form[4].toString();
    m_note = form[5].toString();
    m_isPlanned = form[6].toBool();
    m_selectedBudgetTitle = form[7].isNull() ? std::nullopt : std::optional<QString>(form[7].toString());
}

// Runs when the editor opens and again from save(), when the baseline is rebased on the stored
// record.
void AddOneTimeTransactionViewModel::load(const OneTimeTransaction &record)
{
    m_isIncome = record.isIncome();
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_amount = OpenedAmount(record.amount());
    m_amountText = m_amount.text();
    m_date = m_env.calendar.dateOf(record.date());
    m_category = record.category();
    m_note = visibleNote(record.note());
    m_noteInField = TextFieldEdit(m_note);
    // A stored expense counts as planned unless its note carries the unplanned mark; an income is
    // never planned.
    m_isPlanned = !m_isIncome && !SpendingTags::hasUnplannedMark(record.note());
    m_selectedBudgetTitle = SpendingTags::budgetNameOf(record.note());
    // A due expense opens with the plan its mirror shows, as the quick editor opens that:
    // the budget that took it, else outside the plan (none runs, the one named does not, or
    // the one of its category was made after it). Without a mirror yet, what a save charges.
    if (m_isPlanned && showsPlanSection()) {
        const LedgerScope scope = m_env.ledgerScope();
        const std::vector<SpendingRecord *> spending = m_env.store->fetch<SpendingRecord>();
        const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(record, SpendingLinks(spending));
        const FlexibleBudget *charged = mirror ? SpendingLedger::takingBudget(*mirror, scope)
                                               : SpendingMirrors::oneTimeBudget(record.note(), m_category,
                                                                                dayStart(), scope);
        if (charged)
            m_selectedBudgetTitle = charged->title();
        else
            m_isPlanned = false;
    }
    settlePlan();
}

// A budget is picked even for an unplanned expense, so a choice is ready if the user switches the
// plan on. The pair is then remembered for plannedNote(), which compares it with the form to see
// whether the plan was changed.
void AddOneTimeTransactionViewModel::settlePlan()
{
    if (!m_selectedBudgetTitle)
        pickBudget();
    m_openedIsPlanned = m_isPlanned;
    m_openedBudgetTitle = m_selectedBudgetTitle;
}

AddOneTimeTransactionViewModel::~AddOneTimeTransactionViewModel() = default;

const QStringList &AddOneTimeTransactionViewModel::expenseCategories()
{
    static const QStringList list = categoryPresets(CustomCategoryKind::oneTimeExpense);
    return list;
}

const QStringList &AddOneTimeTransactionViewModel::incomeCategories()
{
    static const QStringList list = categoryPresets(CustomCategoryKind::oneTimeIncome);
    return list;
}

// The note field shows the text without its plan part; chosenNote(), plannedNote() and aheadNote()
// decide which plan part is stored on save.
QString AddOneTimeTransactionViewModel::visibleNote(const QString &storedNote)
{
    return SpendingTags::storedNoteBase(storedNote);
}

QString AddOneTimeTransactionViewModel::navigationTitle() const
{
    return m_transaction.isSet() ? QStringLiteral("Изменить") : QStringLiteral("На дату");
}

QString AddOneTimeTransactionViewModel::categoryKind() const
{
    return rawValue(m_isIncome ? CustomCategoryKind::oneTimeIncome : CustomCategoryKind::oneTimeExpense);
}

void AddOneTimeTransactionViewModel::setIsIncome(bool isIncome)
{
    if (isIncome == m_isIncome)
        return;
    m_isIncome = isIncome;
    // Only a new transaction follows the type with its category.
    if (!m_transaction.isSet())
        setCategory(presets().front());
    recompute();
}

// A title affects neither the budgets nor the preview, so changed() is enough here.
void AddOneTimeTransactionViewModel::setTitle(const QString &typed)
{
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void AddOneTimeTransactionViewModel::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    recompute();
}

// Text that is not an ISO date gives an invalid QDate, which setDate() ignores, so the previous
// day stays.
void AddOneTimeTransactionViewModel::setIsoDate(const QString &isoDate)
{
    setDate(QDate::fromString(isoDate, Qt::ISODate));
}

void AddOneTimeTransactionViewModel::setDate(QDate date)
{
    // A budget chosen for another day stays chosen.
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    recompute();
}

void AddOneTimeTransactionViewModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    // The chosen budget survives a new category as long as a budget of that title runs on the
    // form's date; otherwise one is picked to suit the new category. An unplanned expense leaves
    // the selection alone.
    if (m_isPlanned) {
        const std::vector<FlexibleBudget *> offered = offeredBudgets();
        const bool keep = m_selectedBudgetTitle
            && std::any_of(offered.begin(), offered.end(),
                           [this](const FlexibleBudget *b) { return b->title() == *m_selectedBudgetTitle; });
        if (!keep)
            pickBudget();
    }
    recompute();
}

void AddOneTimeTransactionViewModel::setNote(const QString &typed)
{
    const QString note = m_noteInField.edited(typed);
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

void AddOneTimeTransactionViewModel::setIsPlanned(bool planned)
{
    if (planned == m_isPlanned)
        return;
    m_isPlanned = planned;
    // Marks the plan as the user's own choice, which lets aheadNote() write it even for a day
    // ahead.
    m_planChosen = true;
    recompute();
}

// Only an expense dated today or earlier has a plan to show. Both sides are starts of days, so an
// expense dated today passes at any hour and one dated tomorrow does not. The date is tested first
// because dayStart() is built on it.
bool AddOneTimeTransactionViewModel::showsPlanSection() const
{
    return !m_isIncome && m_date.isValid() && dayStart() <= m_env.calendar.startOfDay(m_env.now());
}

bool AddOneTimeTransactionViewModel::canSave() const
{
    return !trimmedTitle(m_title).isEmpty() && typedAmount().has_value();
}

// Lists the budgets running on the form's date, which need not be today. The order is the store's,
// and it matters: the first entry is the fallback in pickBudget() and effectiveBudgetTitle().
std::vector<FlexibleBudget *> AddOneTimeTransactionViewModel::offeredBudgets() const
{
    std::vector<FlexibleBudget *> out;
    if (!m_env.store || !m_date.isValid())
        return out;
    const QDateTime day = dayStart();
    for (FlexibleBudget *budget : m_env.store->fetch<FlexibleBudget>())
        if (budget->isCurrent(day, m_env.calendar))
            out.push_back(budget);
    return out;
}

std::optional<QString> AddOneTimeTransactionViewModel::effectiveBudgetTitle() const
{
    // An explicit selection wins even when no budget of that title runs on the date; recompute()
    // then finds no chosen row and shows no preview.
    if (m_selectedBudgetTitle)
        return m_selectedBudgetTitle;
    const std::vector<FlexibleBudget *> offered = offeredBudgets();
    if (offered.empty())
        return std::nullopt;
    return offered.front()->title();
}

// Prefers the first budget of the form's category, then the first one offered, and clears the
// selection when none runs. With a home budget listed before a food budget, a food expense picks
// the second and an expense of some third category picks the first.
void AddOneTimeTransactionViewModel::pickBudget()
{
    const std::vector<FlexibleBudget *> offered = offeredBudgets();
    const auto sameCategory = std::find_if(offered.begin(), offered.end(),
                                           [this](const FlexibleBudget *b) { return b->category() == m_category; });
    if (sameCategory != offered.end())
        m_selectedBudgetTitle = (*sameCategory)->title();
    else if (!offered.empty())
        m_selectedBudgetTitle = offered.front()->title();
    else
        m_selectedBudgetTitle.reset();
}

// Looks only among the rows now on offer, so a budget that has meanwhile left the list is ignored.
// The selection is kept by title because that is what the note stores.
void AddOneTimeTransactionViewModel::chooseBudget(const QString &identity)
{
    const BudgetOptionRow *row = m_options->find(identity);
    if (!row)
        return;
    m_selectedBudgetTitle = row->title;
    m_planChosen = true;
    recompute();
}

// Derives all shown values from the form without altering the form itself, so it can run on every
// refresh. It has to follow any change of type, date, category, amount or plan.
void AddOneTimeTransactionViewModel::recompute()
{
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    const std::vector<FlexibleBudget *> offered = offeredBudgets();
    const std::optional<QString> effective = effectiveBudgetTitle();

    std::vector<BudgetOptionRow> rows;
    const FlexibleBudget *chosen = nullptr;
    for (const FlexibleBudget *budget : offered) {
        // If several budgets share the title, the first one offered is chosen.
        if (!chosen && effective && budget->title() == *effective)
            chosen = budget;
        rows.push_back(BudgetOptionRow::of(*budget, money(budget->remaining())));
    }
    // The rows must be in the model before the chosen one is looked up below.
    m_options->setRows(std::move(rows));
    m_chosenKey = chosen ? chosen->identity() : QString();
    const BudgetOptionRow *chosenRow = chosen ? m_options->find(m_chosenKey) : nullptr;
    m_chosenLabel = chosenRow ? chosenRow->label : QString();
    m_chosenName = chosenRow ? chosenRow->name : QString();
    m_chosenDetail = chosenRow ? chosenRow->detail : QString();

    const bool planSection = showsPlanSection();
    m_showsBudgetPicker = planSection && m_isPlanned && !offered.empty();
    if (!planSection)
        m_hintText.clear();
    else if (!m_isPlanned)
        m_hintText = QStringLiteral("Спишется из «Свободных» денег на главном экране");
    else if (offered.empty())
        m_hintText = QStringLiteral("Нет активных бюджетов на эту дату — создай в Плане → Бюджеты");
    else
        m_hintText.clear();

    const std::optional<Decimal> amount = typedAmount();
    m_showsPreview = planSection && m_isPlanned && chosen && amount;
    if (m_showsPreview) {
        // With 1 000 left, a new amount of 500 and a mirror of 300 already charged to this budget,
        // the preview is 1 000 - 500 + 300 = 800. Without that last step the old 300 would be
        // counted on top of the new 500.
        Decimal remaining = chosen->remaining() - *amount;
        // The edited expense's old amount comes back only to the budget that took its mirror.
        if (const OneTimeTransaction *transaction = m_transaction.get()) {
            const std::vector<SpendingRecord *> spending = m_env.store->fetch<SpendingRecord>();
            const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*transaction, SpendingLinks(spending));
            if (mirror && SpendingLedger::takingBudget(*mirror, m_env.ledgerScope()) == chosen)
                remaining += mirror->amount();
        }
        // An overdraft shows as zero and is told by the flag: -200 gives the text for 0 with
        // m_previewOverdrawn set.
        m_previewRemainingText = money(positivePart(remaining));
        m_previewOverdrawn = remaining.isNegative();
    } else {
        m_previewRemainingText.clear();
        m_previewOverdrawn = false;
    }
    emit changed();
}

// True means the editor is done, even if there was nothing to write; false leaves it open with the
// form intact.
bool AddOneTimeTransactionViewModel::save()
{
    if (!typedAmount() || !m_date.isValid())
        return false;
    // The record was removed while the editor was open. Nothing is written, and m_gone opens the
    // way for saveAsNew().
    if (m_transaction.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (isEditing() && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // The rebase gets the form as typed, a way to read the stored record through load() and a way
    // to put a result back through setForm(). When it returns true, the stored version is handed
    // to keepOverridden() before the setters below change it.
    if (const OneTimeTransaction *stored = m_transaction.get();
        stored && m_baseline.rebase(form(), [&] { load(*stored); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*stored);
    // Read again, because the rebase may have replaced the amount and date that were checked
    // above.
    const std::optional<Decimal> amount = typedAmount();
    if (!amount || !m_date.isValid())
        return false;
    // One scope serves the whole save, so the note, the creation time and the mirror agree on what
    // today is.
    const LedgerScope scope = m_env.ledgerScope();
    const QString title = trimmedTitle(m_title);
    const QDateTime day = dayStart();
    // An income stores its note as typed. An expense for a later day goes through aheadNote(), and
    // one for today or earlier through plannedNote(), as only the latter has a visible plan.
    const QString note = m_isIncome ? m_note : day > scope.today() ? aheadNote() : plannedNote(day, scope);

    OneTimeTransaction *transaction = m_transaction.get();
    if (transaction) {
        transaction->setTitle(title);
        transaction->setAmount(*amount);
        transaction->setDate(day);
        transaction->setIsIncome(m_isIncome);
        transaction->setCategory(m_category);
        transaction->setNote(note);
    } else {
        transaction = scope.context.insert(OneTimeTransaction::create(
            { .title = title, .amount = *amount, .date = day, .isIncome = m_isIncome, .category = m_category,
              .note = note },
            scope.now));
    }
    // The mirror is derived from the transaction, so the fields must be set first; the push is
    // requested once both are in place.
    SpendingMirrors::syncOneTimeTransaction(*transaction, scope);
    scope.requestPush();
    emit closeRequested();
    return true;
}

// An unplanned expense passes no budget title, even though m_selectedBudgetTitle may still hold
// one.
QString AddOneTimeTransactionViewModel::chosenNote() const
{
    return SpendingTags::composeNote(m_note, m_isPlanned ? effectiveBudgetTitle() : std::nullopt, m_isPlanned);
}

QString AddOneTimeTransactionViewModel::plannedNote(const QDateTime &day, const LedgerScope &scope) const
{
    const QString chosen = chosenNote();
    const OneTimeTransaction *stored = m_transaction.get();
    // A new record, or a plan that differs from the one remembered by settlePlan(), takes the
    // form's plan as it stands.
    if (!stored || m_isPlanned != m_openedIsPlanned || m_selectedBudgetTitle != m_openedBudgetTitle)
        return chosen;
    // The plan as opened: the stored plan part stays while it charges what the form shows, so
    // an edit of another field writes no budget the user did not choose into the note.
    const QString &storedNote = stored->note();
    // With the visible text unchanged the stored note is reused whole; otherwise the new text is
    // joined to the stored plan part. For example, a note naming no budget may be charged by
    // category while the form shows that budget's title; correcting a typo should not write the
    // title in.
    const QString kept = m_note == visibleNote(storedNote)
        ? storedNote
        : SpendingTags::composeNote(m_note, SpendingTags::budgetNameOf(storedNote),
                                    !SpendingTags::hasUnplannedMark(storedNote));
    return SpendingMirrors::keptPlanNote(kept, chosen, m_category, day, scope);
}

QString AddOneTimeTransactionViewModel::aheadNote() const
{
    if (m_planChosen)
        return chosenNote();
    // The plan section is hidden for a day ahead: the plan part stored stays, for the mirror
    // made when the day comes.
    const OneTimeTransaction *stored = m_transaction.get();
    // A new transaction has no stored note, so the budget picked by default is not written for a
    // day ahead; only the typed text is saved.
    const QString storedNote = stored ? stored->note() : QString();
    const std::optional<QString> budgetTitle = SpendingTags::budgetNameOf(storedNote);
    const bool unplanned = SpendingTags::hasUnplannedMark(storedNote);
    if (!budgetTitle && !unplanned)
        return m_note;
    return SpendingTags::composeNote(m_note, budgetTitle, !unplanned);
}

// Works only after save() has found the record gone. Clearing the reference makes the second
// save() insert a new transaction from the same form.
bool AddOneTimeTransactionViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    m_transaction = {};
    m_gone = false;
    return save();
}

void AddOneTimeTransactionViewModel::deleteTransaction()
{
    if (OneTimeTransaction *transaction = m_transaction.get()) {
        const LedgerScope scope = m_env.ledgerScope();
        // The mirror is removed while the transaction still exists, since it is found through that
        // record. If the transaction is already gone, the editor just closes.
        SpendingMirrors::removeOneTimeSpending(*transaction, scope);
        scope.context.remove(transaction);
        scope.requestPush();
    }
    emit closeRequested();
}

void AddOneTimeTransactionViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
