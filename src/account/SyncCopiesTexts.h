#pragma once

#include "account/SyncCopies.h"

#include <QString>

#include <optional>

/// What the account sheet and the notices say of a kept copy.
namespace tarvelo::SyncCopiesTexts {

/// "1 запись", "3 записи", "12 записей".
QString records(int count);
/// Which records a copy holds, by kind: "1 трата", "2 траты, 1 бюджет"; by their number alone
/// when the kinds are not known (a copy of an earlier build).
QString contents(const SyncCopy &copy);
/// Whose data it is: "Ваши данные", "Версия другого участника", "Данные аккаунта «…»",
/// "Данные без аккаунта". `accountName` names the copy's account; `signedIn` is the account
/// signed in now.
QString whose(const SyncCopy &copy, const QString &accountName, const std::optional<QString> &signedIn);
/// Why it was kept, and what a restore does with it.
QString why(const SyncCopy &copy);

/// The notice of a merge that kept this device's values over another member's.
QString setAsideTitle();
QString setAsideBody(int records);

} // namespace tarvelo::SyncCopiesTexts
