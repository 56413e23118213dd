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
    /// The text for a snapshot this device kept of its own data, which never came from the
    /// cloud: "Неверный формат сохранённой копии: " and the detail.
    [[nodiscard]] QString keptCopyDescription() const
    {
        const QString cloud = QStringLiteral("Неверный формат данных из облака: ");
        const QString detail = m_description.startsWith(cloud) ? m_description.mid(cloud.size()) : m_description;
        return QStringLiteral("Неверный формат сохранённой копии: ") + detail;
    }

private:
    QString m_description;
};

} // namespace tarvelo
