#pragma once

#include <QString>

#include <variant>

namespace tarvelo {

/// The one error of the account, household and sync client, with its user text.
class VeltAPIError {
public:
    enum class Kind {
        Network,       ///< the transport failed; carries the transport's own description
        Server,        ///< the server or the reply said no; carries a text shown as it is
        NotConfigured, ///< "VeltAPI не настроен"
        Unauthorized,  ///< "Нужен вход в VeltID"
    };

    [[nodiscard]] static VeltAPIError network(const QString &transportDescription);
    [[nodiscard]] static VeltAPIError server(const QString &text);
    [[nodiscard]] static VeltAPIError notConfigured();
    [[nodiscard]] static VeltAPIError unauthorized();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// What the user reads.
    [[nodiscard]] QString text() const;

    friend bool operator==(const VeltAPIError &, const VeltAPIError &) = default;

private:
    VeltAPIError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}

    Kind m_kind;
    QString m_detail;
};

/// An error the account code hands on unchanged from elsewhere: the JSON reader, a strict
/// reply decoder, the snapshot reader.
struct PassedOnError {
    QString domain;      ///< who raised it: jsonErrorDomain, decodingErrorDomain, "TarveloBackup"
    QString description; ///< its user text

    friend bool operator==(const PassedOnError &, const PassedOnError &) = default;
};

inline const QString jsonErrorDomain = QStringLiteral("JSON");
inline const QString decodingErrorDomain = QStringLiteral("Decoding");

/// Any failure of an account operation.
using AccountError = std::variant<VeltAPIError, PassedOnError>;

/// The user text of any account failure.
[[nodiscard]] QString errorText(const AccountError &error);
/// The error as the client's own, when it is one.
[[nodiscard]] const VeltAPIError *apiError(const AccountError &error);

} // namespace tarvelo
