#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;

namespace tarvelo {

class ModelContext;
class SaveFailureNotice;

/// The application: brings up the shared settings store around the opened object store, installs
/// the notification delegate, then shows the window with the root view.
class TarveloApp : public QObject {
    Q_OBJECT
public:
    /// Brings everything up around the opened store.
    explicit TarveloApp(std::unique_ptr<ModelContext> store, QObject *parent = nullptr);
    ~TarveloApp() override;

    /// Where the store lives: "default.store" in the application's data folder.
    [[nodiscard]] static QString defaultStorePath();

    [[nodiscard]] ModelContext &modelContext() const { return *m_store; }

    /// Lets the engine find the QML modules (each module's qmldir sits at its URI as a path
    /// under qrc:/, e.g. qrc:/Tarvelo/Kit/qmldir). Every engine that loads their files needs it.
    static void prepareEngine(QQmlEngine &engine);

    /// The window's QML file.
    [[nodiscard]] static QUrl mainUrl();
    /// The screen the window opens on, as the shared settings stand: the welcome screen, or
    /// the shell's route; empty when that shows none.
    [[nodiscard]] static QUrl firstScreenUrl();

    /// Creates the window in `engine`; its screens get the store's main context.
    void load(QQmlApplicationEngine &engine) const;

    /// Shows the window of `engine` over the others and gives it the focus (a second start).
    static void bringToFront(const QQmlApplicationEngine &engine);

private:
    std::unique_ptr<ModelContext> m_store;
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
};

} // namespace tarvelo
