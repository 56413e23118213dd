#pragma once

#include <QString>

#include <stdexcept>

namespace tarvelo {

/// The error of a snapshot that does not decode: domain "TarveloBackup", code 1.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    [[nodiscard]] static QString domain() { return QStringLiteral("TarveloBackup"); }
    [[nodiscard]] static int code() { return 1; }
    /// The user-readable text: "Неверный формат данных из облака: " and the detail.
    [[nodiscard]] const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace tarvelo
