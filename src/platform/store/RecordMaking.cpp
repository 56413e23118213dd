// Records made of the rows the reader hands over.

#include "platform/store/ModelContext.h"

#include "platform/store/RecordBlocks.h"
#include "platform/store/RowReader.h"
#include "platform/store/StoreCommon.h"

#include <memory>

namespace tarvelo {

void ModelContext::makeRecords(const RowBatch &batch, RecordBlocks &blocks)
{
    const EntitySpec &entity = *m_schema.entities[batch.table];
    std::vector<Record *> &list = m_records[static_cast<std::size_t>(entity.kind)];
    IdentityMap &identities = m_byUuid[static_cast<std::size_t>(entity.kind)];
    // The instant column is made with the records: the first screen's date walks need it.
    InstantColumn *instants = entity.instantOf ? &m_instants[static_cast<std::size_t>(entity.kind)] : nullptr;
    // Column 0 is the identity and field i sits at i + 1, hence the extra one: with 3 fields, row
    // 2 starts at cell 8 and its first field is cell 9.
    const std::size_t columns = entity.fields.size() + 1;
    for (int row = 0; row < batch.rows; ++row) {
        const RowBatch::Cell *cells = batch.cells.data() + std::size_t(row) * columns;
        const auto text = [&batch](const RowBatch::Cell &cell) {
            return QByteArrayView(batch.bytes.data() + cell.value, cell.size);
        };
        // Owned here while the row is read: if that throws, deleting the record runs its
        // destructor and gives its place back to the block.
        std::unique_ptr<Record> record(blocks.make(entity));
        record->m_uuid = store::rowUuid(cells[0].null ? QByteArrayView() : text(cells[0]), entity, m_path);
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const RowBatch::Cell &cell = cells[i + 1];
            store::putColumn(*record, entity.fields[i], cell.null, cell.value, cell.null ? QByteArrayView() : text(cell),
                             [this](QByteArrayView utf8) { return m_texts.internUtf8(utf8); });
        }
        record->m_context = this;
        // Counting up before use leaves 0 to mean not inserted.
        record->m_serial = ++m_lastSerial;
        identities.insert(record.get());
        // Appended in the same pass as the list, one instant per record, so both grow in the same
        // order.
        if (instants)
            instants->push_back(entity.instantOf(*record));
        list.push_back(record.release());
    }
}

} // namespace tarvelo
