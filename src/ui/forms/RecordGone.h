#pragma once

#include <QString>

/// What an editor says when the record it was saving onto is gone: deleted on another device
/// while the sheet was open. Nothing is written then unless the user keeps the sheet's version.
namespace tarvelo::recordgone {

inline QString text()
{
    return QStringLiteral("Эту запись удалили на другом устройстве. Изменения не сохранены.");
}

inline QString keepAsNewText()
{
    return QStringLiteral("Сохранить как новую");
}

/// The notice while the record is `gone`, else nothing.
inline QString noticeText(bool gone)
{
    return gone ? text() : QString();
}

} // namespace tarvelo::recordgone
