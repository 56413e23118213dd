/*
 * Compares the index over spending records with the plain tag rules it stands in for. Records are
 * made from a table of notes, the index is built over them, and its answers by tag, by owner and
 * by month key are checked against a direct look at each note. A second test fixes the order of
 * the answers and the result for an empty index.
 */
#include "model/SpendingLinks.h"

#include "model/ledger/LedgerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvelo::test {
namespace {

using namespace SpendingTags;

SpendingRecord *withNote(ModelContext &store, const QString &note)
{
    return store.insert(SpendingRecord::create({ .title = note, .amount = dec("1"), .note = note }, QDateTime()));
}

// Compares pointers, so two records with equal contents still count as different.
bool holds(std::span<SpendingRecord *const> records, const SpendingRecord *record)
{
    return std::find(records.begin(), records.end(), record) != records.end();
}

// The index must answer exactly what the tag rules answer when asked record by record.
TEST(SpendingLinks, AgreesWithTheTagRulesForEveryNoteAndTag)
{
    // Most of these are near misses: an identity that merely begins with another (`shopping-AB`),
    // text before the prefix, a link that is not the first part, a bare prefix with no identity,
    // and month keys with missing or odd endings.
    const std::vector<QString> notes = {
        "", "shopping-A", "shopping-A;budget:X", "shopping-A;", "shopping-AB", "xshopping-A", "budget:X;shopping-A",
        ";shopping-A", "shopping-", "onetime-B", "onetime-B;unplanned", "onetime-B;budget:Еда", "onetime-BA",
        "reserve-E-2025-3", "reserve-E-2025-3;budget:X", "reserve-E", "reserve-E-", "reserve-EF-2025-3",
        "installment-P-2025-2", "installment-P-2025-12", "installment-P-x", "installment-PQ-2025-2", "installment--1-1",
        "budget:X", "unplanned",
    };
    // Includes bare prefixes and a tag that no note carries, for which the index has to come back
    // empty.
    const std::vector<QString> tags = { "shopping-A", "shopping-AB", "shopping-", "onetime-B", "onetime-BA",
                                        "onetime-", "shopping-B" };
    // The bare `installment-` is an owner with an empty identity: with the dash added it matches
    // `installment--1-1` and none of the ordinary keys.
    const std::vector<QString> owners = { "reserve-E", "reserve-EF", "installment-P", "installment-PQ", "installment-" };
    // `installment-P-2025-1` is in no note but begins `installment-P-2025-12`, so a prefix match
    // in place of a whole one would show up here.
    const std::vector<QString> monthKeys = { "reserve-E-2025-3", "reserve-EF-2025-3", "installment-P-2025-2",
                                             "installment-P-2025-12", "installment-P-2025-1" };

    auto store = memoryStore();
    std::vector<SpendingRecord *> records;
    for (const QString &note : notes)
        records.push_back(withNote(*store, note));
    const SpendingLinks links(records);

    for (const SpendingRecord *record : records) {
        const QString &note = record->note();
        for (const QString &tag : tags)
            EXPECT_EQ(holds(links.linkedTo(tag), record), linksTo(note, tag))
                << "note \"" << note.toStdString() << "\", tag " << tag.toStdString();
        for (const QString &owner : owners)
            EXPECT_EQ(holds(links.monthRecordsOf(owner), record), note.startsWith(owner + u'-'))
                << "note \"" << note.toStdString() << "\", owner " << owner.toStdString();
    }
    // A month key has to equal the whole note: `reserve-E-2025-3;budget:X` does not answer to
    // `reserve-E-2025-3`. If several notes were equal, the first in input order would be expected.
    for (const QString &key : monthKeys) {
        const auto first = std::find_if(records.begin(), records.end(),
                                        [&](const SpendingRecord *r) { return r->note() == key; });
        EXPECT_EQ(links.withMonthKey(key), first == records.end() ? nullptr : *first) << key.toStdString();
    }
}

TEST(SpendingLinks, KeepsInputOrderWithinATag)
{
    auto store = memoryStore();
    SpendingRecord *first = withNote(*store, "onetime-B;budget:X");
    withNote(*store, "onetime-C");
    SpendingRecord *second = withNote(*store, "onetime-B");
    SpendingRecord *third = withNote(*store, "onetime-B;unplanned");
    const SpendingLinks links(store->fetch<SpendingRecord>());
    const std::span<SpendingRecord *const> linked = links.linkedTo(QStringLiteral("onetime-B"));
    // `std::span` has no equality operator, so the contents are copied into a vector to compare
    // them together with their order.
    EXPECT_EQ(std::vector<SpendingRecord *>(linked.begin(), linked.end()),
              (std::vector<SpendingRecord *> { first, second, third }));
    EXPECT_TRUE(SpendingLinks({}).linkedTo(QStringLiteral("onetime-B")).empty());
}

} // namespace
} // namespace tarvelo::test
