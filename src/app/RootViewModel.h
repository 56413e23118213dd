#pragma once

#include "app/FirstFrameGate.h"
#include "app/LaunchTask.h"

#include "platform/store/ModelContext.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The window's root: the welcome screen until the user has passed it, then the tab shell;
/// the colour scheme chosen in the settings; the launch task each time it comes on screen,
/// held back until the window has shown a frame, and with its first frame the notice of a
/// settings file that could not be read.
class RootViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickWindow>)
    QML_ELEMENT

    /// The store's main context (set once by the view).
    Q_PROPERTY(QObject *modelContext READ modelContextObject WRITE setModelContextObject NOTIFY modelContextChanged)
    /// The window the root is shown in: the launch task waits for its next frame.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    /// The user has continued past the welcome screen, with or without an account.
    Q_PROPERTY(bool showsShell READ showsShell NOTIFY showsShellChanged)
    /// The welcome screen's file: the root loads it by address, the start compiles it ahead.
    Q_PROPERTY(QUrl welcomeUrl READ welcomeUrl CONSTANT)
    /// Dark appearance: forced by the setting, else the device's.
    Q_PROPERTY(bool darkAppearance READ darkAppearance NOTIFY darkAppearanceChanged)

public:
    /// Follows the shared settings store and runs the app's launch task.
    explicit RootViewModel(QObject *parent = nullptr);
    RootViewModel(AppSettingsStore &settings, LaunchTask launchTask, QObject *parent = nullptr);

    [[nodiscard]] bool showsShell() const;
    /// Whether `settings` have the window open on the shell rather than the welcome screen.
    [[nodiscard]] static bool showsShell(const AppSettingsStore &settings);
    /// The welcome screen, loaded by address.
    [[nodiscard]] static QUrl welcomeUrl();
    [[nodiscard]] bool darkAppearance() const;
    /// The device's appearance when the setting leaves the choice to it.
    [[nodiscard]] static bool deviceIsDark();

    [[nodiscard]] QQuickWindow *window() const { return m_firstFrame.window(); }
    void setWindow(QQuickWindow *window);

    /// The root came on screen: runs the launch task once a frame is shown, so the first
    /// picture never waits for a backup being written.
    Q_INVOKABLE void appeared();
    /// A frame is on screen (the window reports it; tests without a window call it).
    void frameShown() { m_firstFrame.frameShown(); }

signals:
    void modelContextChanged();
    void windowChanged();
    void showsShellChanged();
    void darkAppearanceChanged();

private:
    [[nodiscard]] QObject *modelContextObject() const;
    void setModelContextObject(QObject *object);

    AppSettingsStore &m_settings;
    LaunchTask m_launchTask;
    QPointer<ModelContext> m_context;
    FirstFrameGate m_firstFrame;
};

} // namespace tarvelo
