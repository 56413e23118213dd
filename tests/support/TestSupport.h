#pragma once

#include "model/ModelSchema.h"
#include "platform/Calendar.h"
#include "platform/DeferredStart.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace tarvelo::test {

/// Real zones every calendar-sensitive test runs in: one without DST, one with it.
inline std::vector<QByteArray> testZones()
{
    return { QByteArrayLiteral("Europe/Moscow"), QByteArrayLiteral("America/New_York") };
}

inline Calendar calendarIn(const QByteArray &zone)
{
    return Calendar(QTimeZone(zone));
}

/// Runs the event loop until nothing is pending: ends the current "turn".
inline void endTurn()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// Holds the start as the application does until its first frame; released at the latest
/// when the test ends, so no later test inherits it.
struct HeldStart {
    HeldStart() { DeferredStart::hold(); }
    ~HeldStart() { DeferredStart::release(); }
    HeldStart(const HeldStart &) = delete;
    HeldStart &operator=(const HeldStart &) = delete;
};

/// Sets an environment variable for a scope (empty `value`: removes it) and puts back what
/// was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

/// The web engine's helper program made unfindable for a scope: the engine cannot start.
struct WebEngineMissing {
    ScopedEnvironment helper { "QTWEBENGINEPROCESS_PATH", QByteArrayLiteral("/nonexistent/QtWebEngineProcess") };
};

inline std::unique_ptr<ModelContext> memoryStore()
{
    return ModelContext::openInMemory(modelSchema());
}

/// Whether a text the user reads is Russian throughout: Latin letters only in the names
/// "JSON" and "UTF-8", in quoted syntax ("\\u") and in key names and paths quoted as they are
/// written ("«e»", "«incomes.0.title»").
inline bool readsInRussian(QString text)
{
    for (const char *name : { "JSON", "UTF-8", "\\u" })
        text.remove(QString::fromUtf8(name));
    static const QRegularExpression quotedName(QStringLiteral("«[A-Za-z0-9_.]+»"));
    text.remove(quotedName);
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
}

/// Parameterised-test name for a zone: "Europe_Moscow".
struct ZoneName {
    std::string operator()(const ::testing::TestParamInfo<QByteArray> &info) const
    {
        std::string s = info.param.toStdString();
        for (char &c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return s;
    }
};

} // namespace tarvelo::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDateTime &d, std::ostream *os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << '"' << b.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tarvelo {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toStdString(); }
} // namespace tarvelo
