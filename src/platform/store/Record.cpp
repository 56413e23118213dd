/*
 * Setters bracket each store with touching() and touched(), which reach the owning context only
 * while the record is live in one; outside a context a setter just stores the value. Deletion
 * chooses how to free the memory by where the record was placed.
 */
#include "platform/store/Record.h"

#include "platform/store/EntitySpec.h"
#include "platform/store/ModelContext.h"
#include "platform/store/RecordBlocks.h"

namespace tarvelo {

Record::~Record() = default;

void Record::operator delete(Record *record, std::destroying_delete_t)
{
    // Read first, because the member is gone once the destructor has run, and a destroying delete
    // has to call that destructor itself.
    const bool inBlock = record->m_inBlock;
    record->~Record();
    if (inBlock)
        RecordBlocks::release(record);
    else
        ::operator delete(record);
}

QString Record::identity() const
{
    if (m_serial == 0)
        return {};
    return entitySpec().className + QLatin1Char('/') + m_uuid.toHex();
}

void Record::touching()
{
    if (m_context && !m_deleted)
        m_context->recordTouching(*this);
}

void Record::touched(int field)
{
    if (m_context && !m_deleted)
        m_context->recordTouched(this, field);
}

void Record::assign(QString &member, QString value, int field)
{
    touching();
    member = m_context && !m_deleted ? m_context->sharedText(value) : std::move(value);
    touched(field);
}

void Record::assign(std::optional<QString> &member, std::optional<QString> value, int field)
{
    if (value && m_context && !m_deleted)
        value = m_context->sharedText(*value);
    touching();
    member = std::move(value);
    touched(field);
}

} // namespace tarvelo
