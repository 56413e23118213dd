/*
 * Chooses between welcome screen and shell, and between light and dark, from the settings on each
 * read, with their change signals telling the view to read again. Work for coming on screen passes
 * through the first-frame gate, so it needs a window that shows a frame or a direct frameShown()
 * call. The model context is looked at only when that work runs.
 */
#include "app/RootViewModel.h"

#include "account/AccountService.h"
#include "app/AutomaticBackup.h"
#include "app/UnreadSettingsNotice.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/store/ModelContext.h"

#include <QGuiApplication>
#include <QPalette>

namespace tarvelo {

RootViewModel::RootViewModel(QObject *parent)
    : RootViewModel(AppSettingsStore::shared(),
                    LaunchTask(*NetworkMonitor::shared(), AccountService::shared(), AppSettingsStore::shared(),
                               automaticBackupWriter(AppSettingsStore::shared())),
                    parent)
{
}

RootViewModel::RootViewModel(AppSettingsStore &settings, LaunchTask launchTask, QObject *parent)
    : QObject(parent), m_settings(settings), m_launchTask(std::move(launchTask))
{
    // Either value can open the shell, so a change of either one is announced.
    connect(&m_settings.account(), &AccountSettings::veltSessionActiveChanged, this, &RootViewModel::showsShellChanged);
    connect(&m_settings.account(), &AccountSettings::userIDChanged, this, &RootViewModel::showsShellChanged);
    connect(&m_settings.look(), &LookSettings::colorSchemeOptionChanged, this, &RootViewModel::darkAppearanceChanged);
}

bool RootViewModel::showsShell() const
{
    return showsShell(m_settings);
}

bool RootViewModel::showsShell(const AppSettingsStore &settings)
{
    // A stored user ID counts by being present, even without an active session; its text is not
    // examined.
    return settings.account().veltSessionActive() || settings.account().userID().has_value();
}

QUrl RootViewModel::welcomeUrl()
{
    return QUrl(QStringLiteral("qrc:/Tarvelo/Account/WelcomeView.qml"));
}

bool RootViewModel::darkAppearance() const
{
    switch (m_settings.look().colorSchemeOption()) {
    case ColorSchemeOption::light: return false;
    case ColorSchemeOption::dark: return true;
    case ColorSchemeOption::system: break;
    }
    // Reached for the system option, whose case leaves the switch instead of returning.
    return deviceIsDark();
}

bool RootViewModel::deviceIsDark()
{
    // Lightness runs from 0 to 255, so a window colour of 40 counts as dark and one of 128 as
    // light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void RootViewModel::setWindow(QQuickWindow *window)
{
    if (window == m_firstFrame.window())
        return;
    // appeared() may come before the window is set: the gate keeps the work and starts watching
    // for a frame once it has a window.
    m_firstFrame.setWindow(window);
    emit windowChanged();
}

void RootViewModel::appeared()
{
    // Each call queues its own run. Capturing this is sound because the gate is a member and its
    // queue goes with this object.
    m_firstFrame.afterNextFrame([this] {
        // Once on screen, so the notice is seen for its whole time.
        UnreadSettingsNotice::show(m_settings.look().defaults(), *FeedbackCenter::shared());
        // Checked when the frame is shown, not when the work was queued, so a context set in
        // between is used and one destroyed in between reads as null.
        if (m_context)
            m_launchTask.run(*m_context);
    });
}

QObject *RootViewModel::modelContextObject() const
{
    return m_context.data();
}

void RootViewModel::setModelContextObject(QObject *object)
{
    // Null, or an object that is not a ModelContext, clears the context, and the launch task is
    // then skipped.
    auto *context = qobject_cast<ModelContext *>(object);
    if (context == m_context)
        return;
    m_context = context;
    emit modelContextChanged();
}

} // namespace tarvelo
