/*
 * Looks on disk for the web engine's helper program and returns an empty string at the first
 * executable match, else a message listing the paths tried.
 */
#include "platform/WebEngineStart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace tarvelo {

QString WebEngineStart::problem()
{
    const QString helper = QStringLiteral("/QtWebEngineProcess");
    QStringList candidates;
    const QString configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty())
        candidates << configured;
    else
        candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + helper
                   << QCoreApplication::applicationDirPath() + helper;
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo info(candidate);
        // A folder can carry the execute permission too, so isExecutable() alone would accept one.
        if (info.isFile() && info.isExecutable())
            return {};
    }
    return QStringLiteral("no web engine helper program at ") + candidates.join(QStringLiteral(", "));
}

} // namespace tarvelo
