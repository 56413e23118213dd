/*
 * Copies records field by field into records of its own, grouped by kind. Both constructors pass
 * each original through copyOf and file the result in m_records under its kind's number, where
 * forEach and size find it and the destructor deletes it.
 */
#include "platform/store/StoreCopy.h"

#include "platform/store/ModelContext.h"
#include "platform/store/RecordBlocks.h"
#include "platform/store/StoreCommon.h"

namespace tarvelo {

namespace {

// T is the field's type without the optional; it must match the member, which is reached by offset
// alone. An absent value is copied as absent.
template <class T> void copyMember(Record &to, const Record &from, const FieldSpec &f)
{
    if (f.optional)
        store::memberAt<std::optional<T>>(to, f) = store::memberAt<std::optional<T>>(from, f);
    else
        store::memberAt<T>(to, f) = store::memberAt<T>(from, f);
}

} // namespace

Record *StoreCopy::copyOf(const Record &original, RecordBlocks &blocks)
{
    const EntitySpec &entity = original.entitySpec();
    Record *copy = blocks.make(entity);
    for (const FieldSpec &f : entity.fields) {
        switch (f.type) {
        case FieldType::Text: copyMember<QString>(*copy, original, f); break;
        case FieldType::Decimal: copyMember<Decimal>(*copy, original, f); break;
        case FieldType::Date: copyMember<QDateTime>(*copy, original, f); break;
        case FieldType::Bool: copyMember<bool>(*copy, original, f); break;
        case FieldType::Int: copyMember<int>(*copy, original, f); break;
        }
    }
    // In no store, yet with the identity of its original.
    copy->m_uuid = original.m_uuid;
    // Copied along with the uuid, not set to a fixed number as for a record read from a file.
    copy->m_serial = original.m_serial;
    return copy;
}

StoreCopy::StoreCopy(const ModelContext &store)
{
    // Side by side in blocks, as a load places records: one walk, no allocation a record.
    RecordBlocks blocks;
    for (const EntitySpec *entity : store.schema().entities) {
        const std::vector<Record *> &originals = store.records(entity->kind);
        std::vector<const Record *> &copies = m_records[static_cast<std::size_t>(entity->kind)];
        copies.reserve(originals.size());
        for (const Record *original : originals)
            copies.push_back(copyOf(*original, blocks));
    }
}

// Kinds may come mixed: originals of kinds A, B, A give A the first and third copies and B the
// second.
StoreCopy::StoreCopy(std::span<const Record *const> records)
{
    RecordBlocks blocks;
    for (const Record *original : records)
        m_records[static_cast<std::size_t>(original->recordKind())].push_back(copyOf(*original, blocks));
}

// The blocks were local to the constructor, so the copies outlive them and are deleted one by one.
StoreCopy::~StoreCopy()
{
    for (std::vector<const Record *> &kind : m_records)
        for (const Record *record : kind)
            delete const_cast<Record *>(record);
}

// The records passed stay valid and unchanged after the visit, for as long as this copy lives.
void StoreCopy::forEach(RecordKind kind, const Visit &visit) const
{
    for (const Record *record : records(kind))
        visit(*record);
}

std::size_t StoreCopy::size() const
{
    std::size_t count = 0;
    for (const std::vector<const Record *> &kind : m_records)
        count += kind.size();
    return count;
}

} // namespace tarvelo
