#pragma once

#include <QHash>
#include <QtGlobal>
#include <QString>

#include <span>
#include <vector>

namespace tarvelo {

class SpendingRecord;

/// The spending records that the link tags of their notes tie to other records, indexed in
/// one pass over the records: "shopping-<id>" and "onetime-<id>" (the note's first piece), and
/// the month keys "reserve-<id>-<year>-<month>" and "installment-<id>-<year>-<month>" (by the
/// "reserve-<id>" or "installment-<id>" they start with). Finding the records of many sources
/// then costs one walk over the spending in all, not one per source.
///
/// The index is a picture of the notes it was built from; records written later are not in it.
/// Within one tag the records keep the order they were given in.
class SpendingLinks {
public:
    explicit SpendingLinks(std::span<SpendingRecord *const> records);

    /// How many indexes this thread has built so far: tests compare it before and after a
    /// step to see how often the step walks the spending.
    [[nodiscard]] static quint64 built();

    /// Records whose note links to `tag` ("shopping-<id>" or "onetime-<id>"): the note is the
    /// tag, or starts with the tag followed by ";".
    [[nodiscard]] std::span<SpendingRecord *const> linkedTo(const QString &tag) const;
    /// Records whose note starts with `owner` followed by "-", where `owner` is "reserve-<id>"
    /// or "installment-<id>": that object's month records.
    [[nodiscard]] std::span<SpendingRecord *const> monthRecordsOf(const QString &owner) const;
    /// The first record whose whole note is the month key `key`.
    [[nodiscard]] SpendingRecord *withMonthKey(const QString &key) const;
    /// The records indexed under the same tag as `record`'s note (itself among them when it was
    /// given): those of the same shopping item or one-time expense, or of the same reserve's or
    /// plan's months. None for a note that links nothing.
    [[nodiscard]] std::span<SpendingRecord *const> sharingTagWith(const SpendingRecord &record) const;

private:
    [[nodiscard]] std::span<SpendingRecord *const> bucket(const QString &key) const;

    QHash<QString, std::vector<SpendingRecord *>> m_byTag;
};

} // namespace tarvelo
