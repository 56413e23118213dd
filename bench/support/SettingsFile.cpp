/*
 * Builds a benchmark's settings file by driving the app's own settings store over the given path.
 */
#include "support/SettingsFile.h"

#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Defaults.h"

namespace tarvelo::bench {

QString writeSettingsFile(const QString &path, int jobs)
{
    Defaults defaults(path);
    AppSettingsStore settings(defaults);
    settings.account().setVeltSessionActive(true);
    if (jobs > 1) {
        // Each entry copies the store's present first job and changes only id and name, so 3 jobs
        // get the ids J0, J1 and J2.
        QList<WorkJob> list;
        for (int i = 0; i < jobs; ++i) {
            WorkJob job = settings.work().workJobs().front();
            job.id = QStringLiteral("J%1").arg(i);
            job.name = QStringLiteral("Работа %1").arg(i + 1);
            list << job;
        }
        settings.work().setWorkJobs(list);
    }
    // qFatal ends the process, so no benchmark goes on with an unwritten file.
    if (!defaults.flush())
        qFatal("cannot write the settings file of a benchmark");
    return settings.work().workJobs().front().id;
}

} // namespace tarvelo::bench
