#include "ui/screen/SheetSlot.h"

namespace tarvelo {

SheetSlotBase::SheetSlotBase(QObject *owner, std::function<void()> changed)
    : m_owner(owner), m_changed(std::move(changed))
{
}

SheetSlotBase::~SheetSlotBase()
{
    // The owner is going and takes the sheet with it; no request may reach this slot then.
    QObject::disconnect(m_closeRequest);
}

void SheetSlotBase::show(QObject *sheet, QMetaObject::Connection closeRequest)
{
    m_sheet = sheet;
    m_closeRequest = closeRequest;
    m_changed();
}

void SheetSlotBase::close()
{
    if (!m_sheet)
        return;
    QObject *closing = m_sheet;
    m_sheet = nullptr;
    QObject::disconnect(m_closeRequest);
    m_changed(); // the sheet lets go of its view-model first
    closing->deleteLater();
}

} // namespace tarvelo
