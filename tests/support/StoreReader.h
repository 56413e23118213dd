#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tarvelo::test {

/// Another program reading the store through SQLite's own command-line program.
class OtherReader {
public:
    explicit OtherReader(const QString &path)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        EXPECT_FALSE(program.isEmpty()) << "scripts/install-deps.sh installs sqlite3";
        m_process.start(program, { QStringLiteral("-readonly"), QStringLiteral("-batch"), path });
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~OtherReader()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    void send(const QByteArray &lines) { m_process.write(lines); }
    /// Waits for its next line of output.
    QByteArray line()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60'000))
                return QByteArray("no answer: ") + m_process.readAllStandardError();
        return m_process.readLine().trimmed();
    }
    /// Ends it; every line it wrote from here, then what it said on stderr.
    QByteArrayList finish()
    {
        m_process.write(".quit\n");
        m_process.closeWriteChannel();
        EXPECT_TRUE(m_process.waitForFinished(60'000));
        QByteArrayList lines = m_process.readAllStandardOutput().trimmed().split('\n');
        lines.removeAll(QByteArray());
        const QByteArray error = m_process.readAllStandardError().trimmed();
        if (!error.isEmpty())
            lines << "stderr: " + error;
        return lines;
    }
    [[nodiscard]] qint64 queued() const { return m_process.bytesToWrite(); }

private:
    QProcess m_process;
};

} // namespace tarvelo::test
