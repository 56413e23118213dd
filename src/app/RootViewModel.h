#pragma once

#include "app/LaunchTask.h"

#include "platform/store/ModelContext.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The window's root: the welcome screen until the user has passed it, then the tab shell;
/// the colour scheme chosen in the settings; the launch task each time it comes on screen.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The store's main context (set once by the view).
    Q_PROPERTY(QObject *modelContext READ modelContextObject WRITE setModelContextObject NOTIFY modelContextChanged)
    /// The user has continued past the welcome screen, with or without an account.
    Q_PROPERTY(bool showsShell READ showsShell NOTIFY showsShellChanged)
    /// Dark appearance: forced by the setting, else the device's.
    Q_PROPERTY(bool darkAppearance READ darkAppearance NOTIFY darkAppearanceChanged)

public:
    /// Follows the shared settings store and runs the app's launch task.
    explicit RootViewModel(QObject *parent = nullptr);
    RootViewModel(AppSettingsStore &settings, LaunchTask launchTask, QObject *parent = nullptr);

    [[nodiscard]] bool showsShell() const;
    [[nodiscard]] bool darkAppearance() const;
    /// The device's appearance when the setting leaves the choice to it.
    [[nodiscard]] static bool deviceIsDark();

    /// The root came on screen: runs the launch task.
    Q_INVOKABLE void appeared();

signals:
    void modelContextChanged();
    void showsShellChanged();
    void darkAppearanceChanged();

private:
    [[nodiscard]] QObject *modelContextObject() const;
    void setModelContextObject(QObject *object);

    AppSettingsStore &m_settings;
    LaunchTask m_launchTask;
    QPointer<ModelContext> m_context;
};

} // namespace tarvelo
