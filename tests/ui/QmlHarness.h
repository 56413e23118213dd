#pragma once

#include "ScopedSettings.h"

#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

namespace tarvelo::test {

/// Loads QML snippets in a fresh engine over a throwaway settings store, shows them in an offscreen window and collects every
/// warning the engine or Qt prints meanwhile.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    /// Creates a 390 x 844 window holding `body` (QML with the usual imports, Tarvelo.Core,
    /// Tarvelo.Kit, and Tarvelo.App for the shell's banners) and renders it once. Returns nullptr when it does not load; warnings() then tells why.
    QQuickWindow *load(const QByteArray &body);
    /// The object named `name` inside the loaded window.
    [[nodiscard]] QObject *find(const QString &name) const;
    /// Renders the window once more (after changing state); returns the picture.
    QImage render();

    [[nodiscard]] const QStringList &warnings() const;
    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    /// The settings store the components see as the shared one.
    [[nodiscard]] AppSettingsStore &settings() { return m_settings.store(); }

private:
    ScopedSettings m_settings;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace tarvelo::test
