#include "model/SpendingLinks.h"

#include "model/SpendingRecord.h"

namespace tarvelo {

namespace {

thread_local quint64 builtCount = 0;

const QString shoppingPrefix = QStringLiteral("shopping-");
const QString oneTimePrefix = QStringLiteral("onetime-");
const QString reservePrefix = QStringLiteral("reserve-");
const QString installmentPrefix = QStringLiteral("installment-");

/// The tag a note is indexed under, or a null string for a note that links nothing.
/// Identities hold neither ";" nor "-", so a link ends at the first ";" and a month key's
/// owner at the first "-" after its prefix.
QString indexKey(const QString &note)
{
    if (note.startsWith(shoppingPrefix) || note.startsWith(oneTimePrefix)) {
        const qsizetype end = note.indexOf(u';');
        return end < 0 ? note : note.left(end);
    }
    for (const QString *prefix : { &reservePrefix, &installmentPrefix }) {
        if (note.startsWith(*prefix)) {
            const qsizetype end = note.indexOf(u'-', prefix->size());
            return end < 0 ? QString() : note.left(end);
        }
    }
    return {};
}

/// The owner part of a month key: "reserve-<id>" of "reserve-<id>-2025-3".
QString monthKeyOwner(const QString &key)
{
    for (const QString *prefix : { &reservePrefix, &installmentPrefix }) {
        if (key.startsWith(*prefix)) {
            const qsizetype end = key.indexOf(u'-', prefix->size());
            return end < 0 ? QString() : key.left(end);
        }
    }
    return {};
}

} // namespace

SpendingLinks::SpendingLinks(std::span<SpendingRecord *const> records)
{
    ++builtCount;
    for (SpendingRecord *record : records) {
        QString key = indexKey(record->note());
        if (!key.isNull())
            m_byTag[std::move(key)].push_back(record);
    }
}

quint64 SpendingLinks::built()
{
    return builtCount;
}

std::span<SpendingRecord *const> SpendingLinks::bucket(const QString &key) const
{
    const auto it = m_byTag.constFind(key);
    if (it == m_byTag.constEnd())
        return {};
    return { it->data(), it->size() };
}

std::span<SpendingRecord *const> SpendingLinks::linkedTo(const QString &tag) const
{
    return bucket(tag);
}

std::span<SpendingRecord *const> SpendingLinks::monthRecordsOf(const QString &owner) const
{
    return bucket(owner);
}

std::span<SpendingRecord *const> SpendingLinks::sharingTagWith(const SpendingRecord &record) const
{
    const QString key = indexKey(record.note());
    return key.isNull() ? std::span<SpendingRecord *const>() : bucket(key);
}

SpendingRecord *SpendingLinks::withMonthKey(const QString &key) const
{
    const QString owner = monthKeyOwner(key);
    if (owner.isNull())
        return nullptr;
    for (SpendingRecord *record : bucket(owner))
        if (record->note() == key)
            return record;
    return nullptr;
}

} // namespace tarvelo
