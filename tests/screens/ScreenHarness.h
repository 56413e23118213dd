#pragma once

#include "model/settings/AppSettingsStore.h"
#include "model/settings/ColorSchemeOption.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "support/QuietServices.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace tarvelo {
/// Screen tests run per colour scheme; their parameters print as the scheme's raw value.
inline void PrintTo(ColorSchemeOption option, std::ostream *os) { *os << rawValue(option).toStdString(); }
} // namespace tarvelo

namespace tarvelo::test {

/// Names a case of a table crossed with the colour schemes "<case>_<scheme>", for
/// INSTANTIATE_TEST_SUITE_P over ::testing::Combine(cases, schemes); a case has a `name`.
inline constexpr auto caseAndSchemeName = [](const auto &info) {
    return std::string(std::get<0>(info.param).name) + "_" + rawValue(std::get<1>(info.param)).toStdString();
};

/// Loads screens of the Tarvelo modules offscreen, in a phone-sized window, against a small
/// fixture store and fixture settings; collects every QML warning and error on the way and
/// renders what is on screen to a PNG.
///
///   ScreenHarness harness;
///   QQuickItem *root = harness.show("App/RootView.qml");
///   harness.settle();
///   EXPECT_TRUE(harness.warnings().isEmpty()) << ...;
///   harness.render("finance-home");
class ScreenHarness {
public:
    /// What a harness starts from besides its fixture.
    struct Start {
        /// Written into the settings file after the fixture settings; the settings are then
        /// opened again over the file, as the next launch opens them.
        std::function<void(Defaults &)> storedSettings;
        /// The fixture store kept in a file instead of in memory.
        bool storeInFile = false;
    };

    ScreenHarness() : ScreenHarness(Start {}) {}
    explicit ScreenHarness(const Start &start);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    /// The fixture settings, installed as the shared settings store while the harness lives.
    [[nodiscard]] AppSettingsStore &settings() { return *m_settings; }
    /// Puts the fixture settings and the theme in `scheme`; the test puts the theme back to light.
    void useScheme(ColorSchemeOption scheme);
    /// The fixture store: a few records of every finance and life kind.
    [[nodiscard]] ModelContext &store() { return *m_store; }
    /// The settings file the fixture settings are kept in.
    [[nodiscard]] Defaults &defaults() { return *m_defaults; }

    /// Creates the QML file (a path under qrc:/Tarvelo/, "Finance/Home/HomeView.qml") as the
    /// window's content, filling it, with the given properties (plus modelContext). Null, with the errors in warnings(), on failure.
    QQuickItem *show(const QString &file, QVariantMap properties = {});
    /// Shows a context's view ("Contexts/Mood/MoodContextView.qml") on one tab ("calendar") over
    /// the caller's frame, which must outlive the view.
    QQuickItem *showOnFrame(const QString &file, const char *tab, QObject *frame);
    /// Like show(), but returns before any event is processed, so that the next render() is
    /// the screen's very first frame.
    QQuickItem *showUnsettled(const QString &file, QVariantMap properties = {});
    /// Creates inline QML (with its own imports) as the window's content, filling it, with the
    /// given properties only: for shared pieces that screens embed (a calendar, a chart).
    QQuickItem *showInline(const QByteArray &qml, const QVariantMap &properties = {});
    /// Runs the event loop until deferred work (loaders, callLater, layouts) has run.
    void settle() const;
    /// Grabs the window and writes "<name>.png" into the screens output folder, then checks
    /// what it shows: each fault of layoutProblems() (tests/screens/LayoutCheck.h) fails the
    /// test with the item's path and text. Returns the image.
    QImage render(const QString &name);
    /// The faults the last render() found.
    [[nodiscard]] const QStringList &layoutProblems() const { return m_layoutProblems; }
    /// Grabs and writes the window without running the event loop first (after showUnsettled()).
    QImage renderFirstFrame(const QString &name);
    /// The phone-sized window the screens are shown in (for raw mouse and key events).
    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    /// The screens output folder in the build tree.
    [[nodiscard]] static QString outputDir();

    /// Every QML warning or error seen since the harness was made.
    [[nodiscard]] const QStringList &warnings() const { return s_warnings; }
    /// The warnings, one a line, for a failure message.
    [[nodiscard]] std::string warningText() const { return s_warnings.join(QLatin1Char('\n')).toStdString(); }

    // What a user sees and touches. Lookups walk the window's visible items, so an open
    // sheet, menu or dialog is searched as well as the screen.

    /// The visible text item showing exactly `text`; null when there is none.
    [[nodiscard]] QQuickItem *textItem(const QString &text) const;
    /// Every visible text item of the window, open sheets, menus and dialogs included.
    [[nodiscard]] QList<QQuickItem *> visibleTexts() const;
    /// The most characters any text item of the window holds, shown or hidden, in a popup too:
    /// each lays out all it holds.
    [[nodiscard]] qsizetype longestText() const;
    /// The visible item with the objectName; null when there is none.
    [[nodiscard]] QQuickItem *named(const QString &name) const;
    /// The visible item with the objectName below `within` (one chart of several); null when
    /// there is none or `within` is null.
    [[nodiscard]] QQuickItem *named(QQuickItem *within, const QString &name) const;
    /// Scrolls every view the item sits in until the item is on screen, as a user would.
    void scrollIntoView(QQuickItem *item) const;
    /// Clicks the middle of the item (with `button`: the right one opens a context menu), laid
    /// out as drawn and scrolled into view first; fails the test when it is null.
    void tap(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) const;
    /// Presses the middle of the item with a finger and lifts it only after the press-and-hold
    /// interval, as a user opening a row's menu; fails the test when it is null.
    void hold(QQuickItem *item) const;
    /// Taps the visible text item showing exactly `text`, once it shows (a menu or dialog opens
    /// a moment after the tap before); fails the test when it does not.
    void tapText(const QString &text) const;
    /// Clicks the window at `point` (window coordinates): a press beside an open sheet, on the
    /// strip above it.
    void tapAt(QPoint point) const;
    /// Turns the mouse wheel over the middle of the item by `steps` notches (negative: down
    /// the page, as a user scrolls to what is below); fails the test when it is null.
    void wheel(QQuickItem *item, int steps) const;
    /// Whether the item is drawn whole inside the window (not scrolled or pushed out of it).
    [[nodiscard]] bool inWindow(QQuickItem *item) const;
    /// Focuses the visible field named `name`, clears it and types `text` key by key.
    void typeInto(const QString &name, const QString &text) const;
    /// Waits until the sheet (a popup below the shown screen) named `name` is open, or, with
    /// `open` false, until it is gone; false when it did not happen in time.
    [[nodiscard]] bool waitForSheet(const QString &name, bool open) const;

    /// The first object below `root` with the objectName.
    template <class T = QObject> static T *find(QObject *root, const QString &name)
    {
        return root->findChild<T *>(name);
    }
    /// The object held in the QObject-typed property `name` of `object`; null when either is.
    template <class T = QObject> static T *objectProperty(QObject *object, const char *name)
    {
        return object ? qobject_cast<T *>(object->property(name).value<QObject *>()) : nullptr;
    }
    /// Whether `object` was declared as the QML type `type` ("WelcomeView" for WelcomeView_QMLTYPE_12).
    static bool isOfType(QObject *object, const char *type)
    {
        return object
            && QString::fromLatin1(object->metaObject()->className()).startsWith(QLatin1String(type) + QLatin1Char('_'));
    }

private:
    QImage grab(bool settleFirst);
    QQuickItem *place(QQmlComponent &component, const QVariantMap &properties);
    static QImage save(QImage image, const QString &name);
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QTemporaryDir m_dir;
    QuietServices m_services;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<AppSettingsStore> m_settings;
    std::unique_ptr<ModelContext> m_store;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickItem *m_content = nullptr;
    QStringList m_layoutProblems;
    QtMessageHandler m_previousHandler = nullptr;

    static QStringList s_warnings;
};

} // namespace tarvelo::test
