// Records made of the rows the reader hands over.

#include "platform/store/ModelContext.h"

#include "platform/store/RecordBlocks.h"
#include "platform/store/RowReader.h"
#include "platform/store/StoreCommon.h"

#include <memory>
#include <string_view>

namespace tarvelo {

namespace {

template <class T> void put(Record &record, const FieldSpec &f, T value)
{
    if (f.optional)
        store::memberAt<std::optional<T>>(record, f) = std::move(value);
    else
        store::memberAt<T>(record, f) = std::move(value);
}

// A stored NULL: an optional field absent, any other its type's empty value.
template <class T> void putAbsent(Record &record, const FieldSpec &f)
{
    if (f.optional)
        store::memberAt<std::optional<T>>(record, f).reset();
    else
        store::memberAt<T>(record, f) = T {};
}

} // namespace

void ModelContext::makeRecords(const RowBatch &batch, RecordBlocks &blocks)
{
    const EntitySpec &entity = *m_schema.entities[batch.table];
    std::vector<Record *> &list = m_records[static_cast<std::size_t>(entity.kind)];
    IdentityMap &identities = m_byUuid[static_cast<std::size_t>(entity.kind)];
    // The instant column is made with the records: the first screen's date walks need it.
    InstantColumn *instants = entity.instantOf ? &m_instants[static_cast<std::size_t>(entity.kind)] : nullptr;
    const QByteArray prefix = entity.className.toUtf8() + '/';
    const std::size_t columns = entity.fields.size() + 1;
    for (int row = 0; row < batch.rows; ++row) {
        const RowBatch::Cell *cells = batch.cells.data() + std::size_t(row) * columns;
        const auto text = [&batch](const RowBatch::Cell &cell) {
            return QByteArrayView(batch.bytes.data() + cell.value, cell.size);
        };
        std::unique_ptr<Record> record(blocks.make(entity));
        // Only this store writes the file, always with well-formed identities of the row's class.
        const QByteArrayView uid = cells[0].null ? QByteArrayView() : text(cells[0]);
        const std::optional<RecordUuid> uuid =
            uid.startsWith(prefix) ? RecordUuid::fromHex(uid.sliced(prefix.size())) : std::nullopt;
        if (!uuid)
            throw StoreError(QStringLiteral("the store %1 is damaged (the table %2 holds a malformed identity)")
                                 .arg(m_path, entity.className),
                             StoreError::Cause::Damaged);
        record->m_uuid = *uuid;
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const FieldSpec &f = entity.fields[i];
            const RowBatch::Cell &cell = cells[i + 1];
            switch (f.type) {
            case FieldType::Text:
                if (cell.null)
                    putAbsent<QString>(*record, f);
                else
                    put(*record, f, m_texts.internUtf8(text(cell)));
                break;
            case FieldType::Decimal:
                if (cell.null) {
                    putAbsent<Decimal>(*record, f);
                } else {
                    const QByteArrayView digits = text(cell);
                    put(*record, f,
                        Decimal::parse(std::string_view(digits.data(), std::size_t(digits.size()))).value_or(Decimal()));
                }
                break;
            case FieldType::Int:
                if (cell.null)
                    putAbsent<int>(*record, f);
                else
                    put(*record, f, static_cast<int>(cell.value));
                break;
            case FieldType::Bool:
                if (cell.null)
                    putAbsent<bool>(*record, f);
                else
                    put(*record, f, cell.value != 0);
                break;
            case FieldType::Date:
                if (cell.null)
                    putAbsent<QDateTime>(*record, f);
                else
                    put(*record, f, QDateTime::fromMSecsSinceEpoch(cell.value, Qt::UTC));
                break;
            }
        }
        record->m_context = this;
        record->m_serial = ++m_lastSerial;
        identities.insert(record.get());
        if (instants)
            instants->push_back(entity.instantOf(*record));
        list.push_back(record.release());
    }
}

} // namespace tarvelo
