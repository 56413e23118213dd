#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarvelo::test {

/// The warnings of the account log while it lives.
class AccountWarnings {
public:
    AccountWarnings()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&AccountWarnings::take);
    }
    ~AccountWarnings() { qInstallMessageHandler(m_previous); }
    AccountWarnings(const AccountWarnings &) = delete;
    AccountWarnings &operator=(const AccountWarnings &) = delete;
    [[nodiscard]] static const QStringList &lines() { return s_lines; }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "tarvelo.account") == 0)
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace tarvelo::test
