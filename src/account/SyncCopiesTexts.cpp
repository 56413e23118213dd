/*
 * Turns a kept copy into the Russian phrases shown for it: which records it holds, whose they are
 * and why it was kept. Every number goes through one plural helper, so contents, leftovers and the
 * merge notice agree in grammar. The functions keep no state and read only their arguments and a
 * constant word table, so they can be called in any order.
 */
#include "account/SyncCopiesTexts.h"

#include <QStringList>

#include <array>

namespace tarvelo::SyncCopiesTexts {

namespace {

/// The form of a noun after `count`: one, few (2–4), many.
QString counted(int count, const QString &one, const QString &few, const QString &many)
{
    const int tens = count % 100;
    const int ones = count % 10;
    // The teens are tested first because 11 to 14 take the many form despite their last digit: 21
    // gives "21 запись", but 11 gives "11 записей" and 112 "112 записей". Zero also falls through
    // to many.
    const QString &word = tens >= 11 && tens <= 14 ? many : ones == 1 ? one : ones >= 2 && ones <= 4 ? few : many;
    return QString::number(count) + u' ' + word;
}

// `key` must equal a key of `SyncCopy::kinds`; a kind without an entry here is counted only as
// plain records.
struct KindWords {
    const char *key;
    const char *one;
    const char *few;
    const char *many;
};

// In the order the app's screens show them.
constexpr std::array kindWords {
    KindWords { "spending", "трата", "траты", "трат" },
    KindWords { "budgets", "бюджет", "бюджета", "бюджетов" },
    KindWords { "incomes", "доход", "дохода", "доходов" },
    KindWords { "expenses", "обязательный платёж", "обязательных платежа", "обязательных платежей" },
    KindWords { "oneTime", "разовый платёж", "разовых платежа", "разовых платежей" },
    KindWords { "goals", "цель", "цели", "целей" },
    KindWords { "installments", "рассрочка", "рассрочки", "рассрочек" },
    KindWords { "shopping", "покупка", "покупки", "покупок" },
    KindWords { "importantDates", "важная дата", "важные даты", "важных дат" },
    KindWords { "noteEvents", "заметка", "заметки", "заметок" },
    KindWords { "contextEntries", "запись", "записи", "записей" },
};

} // namespace

QString records(int count)
{
    return counted(count, QStringLiteral("запись"), QStringLiteral("записи"), QStringLiteral("записей"));
}

QString contents(const SyncCopy &copy)
{
    if (copy.kinds.empty())
        return records(copy.records);
    QStringList parts;
    // Sums the records already named by kind, so that the rest can be told from the total: 5
    // records with 2 "spending" and 1 "budgets" end in "ещё 2 записи".
    int named = 0;
    for (const KindWords &words : kindWords) {
        const auto found = copy.kinds.find(QString::fromLatin1(words.key));
        if (found == copy.kinds.end() || found->second <= 0)
            continue;
        parts << counted(found->second, QString::fromUtf8(words.one), QString::fromUtf8(words.few),
                         QString::fromUtf8(words.many));
        named += found->second;
    }
    // Kinds of a later build this one does not know.
    if (named < copy.records)
        parts << (parts.isEmpty() ? records(copy.records - named) : QStringLiteral("ещё ") + records(copy.records - named));
    // Nothing is listed when no kind has a positive count and the total is zero; the text is then
    // "0 записей", not blank.
    return parts.isEmpty() ? records(0) : parts.join(QStringLiteral(", "));
}

QString whose(const SyncCopy &copy, const QString &accountName, const std::optional<QString> &signedIn)
{
    // Tested before the account, since a set-aside copy holds another member's values even when
    // its account is the one signed in.
    if (copy.reason == SyncCopy::Reason::SetAside)
        return QStringLiteral("Версия другого участника");
    if (copy.account.isEmpty())
        return QStringLiteral("Данные без аккаунта");
    if (signedIn && copy.account == *signedIn)
        return QStringLiteral("Ваши данные");
    return QStringLiteral("Данные аккаунта «%1»").arg(accountName);
}

QString why(const SyncCopy &copy)
{
    switch (copy.reason) {
    case SyncCopy::Reason::Parked:
        // Once the owed records are delivered, `owes()` turns false and the shorter text appears.
        return copy.owes() ? QStringLiteral("При смене аккаунта, с изменениями, которые уйдут в его семью при входе")
                           : QStringLiteral("При смене аккаунта");
    case SyncCopy::Reason::Replaced:
        return QStringLiteral("Перед заменой из облака");
    case SyncCopy::Reason::Refused:
        return QStringLiteral("Сервер не принял");
    case SyncCopy::Reason::Restored:
        return QStringLiteral("Перед восстановлением копии");
    case SyncCopy::Reason::SetAside:
        return QStringLiteral("Отложено при объединении изменений: оставлено ваше значение");
    }
    return {};
}

QString setAsideTitle()
{
    return QStringLiteral("Сохранена версия другого участника");
}

QString setAsideBody(int records)
{
    return QStringLiteral("Вы оба изменили одно и то же (%1): оставлено ваше. Их версия — в «Профиль» › аккаунт › "
                          "«Сохранённые копии».")
        .arg(SyncCopiesTexts::records(records));
}

} // namespace tarvelo::SyncCopiesTexts
