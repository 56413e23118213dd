/*
 * Collects the text of the warnings logged under one category by replacing Qt's process-wide
 * message handler between construction and destruction, and keeps it in static storage that tests
 * read back.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarvelo::test {

/// The warnings of one log category while it lives (one at a time).
class LogWarnings {
public:
    explicit LogWarnings(const char *category)
    {
        // Set before the handler goes in, so the first message taken already meets its own
        // category and an empty list.
        s_category = category;
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogWarnings::take);
    }
    ~LogWarnings() { qInstallMessageHandler(m_previous); }
    LogWarnings(const LogWarnings &) = delete;
    LogWarnings &operator=(const LogWarnings &) = delete;
    [[nodiscard]] static const QStringList &lines() { return s_lines; }
    /// The lines that name `text`.
    [[nodiscard]] static QStringList naming(const QString &text) { return s_lines.filter(text); }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Everything else is dropped here: nothing is handed on to the previous handler.
        if (type == QtWarningMsg && qstrcmp(s_category.constData(), context.category) == 0)
            s_lines << message;
    }
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace tarvelo::test
