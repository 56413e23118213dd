/*
 * Puts a QML screen into a window over settings and a store made for one test, and lets the test
 * draw it and work it like a user. Every way of showing a screen deletes the one before, creates
 * the new one from its QML and ends in place(), which sizes it to the window. The finders walk the
 * visible items from the window's root, and the input helpers send their events to the window
 * itself. Messages from Qt and errors from the engine gather in one static list, which the tests
 * check at their end.
 */
#include "screens/ScreenHarness.h"

#include "app/TarveloApp.h"
#include "model/ModelSchema.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenFixture.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tarvelo::test {

namespace {

/// The first visible item below `item` (itself included) that `matches`.
QQuickItem *findVisible(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches)
{
    // Hides the whole branch from every search, since the children of a hidden item cannot be seen
    // either.
    if (!item->isVisible())
        return nullptr;
    if (matches(item))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findVisible(child, matches))
            return found;
    return nullptr;
}

} // namespace

// Static because a message handler is a plain function with no harness to refer to; it also means
// that just one harness may live at a time.
QStringList ScreenHarness::s_warnings;

ScreenHarness::ScreenHarness(const Start &start)
{
    // Rendering offscreen needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    s_warnings.clear();
    // A toast of the test before would still be on its timer.
    FeedbackCenter::shared()->clearForTesting();
    // Installed before anything is built, so that messages from the setup count as well.
    m_previousHandler = qInstallMessageHandler(&ScreenHarness::handleMessage);

    m_defaults = std::make_unique<Defaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    m_settings = std::make_unique<AppSettingsStore>(*m_defaults);
    fillFixtureSettings(*m_settings);
    // The test writes straight into the stored defaults, so the settings are made anew to read
    // them. The old object goes first, so that two of them never work on the same defaults.
    if (start.storedSettings) {
        start.storedSettings(*m_defaults);
        m_settings.reset();
        m_settings = std::make_unique<AppSettingsStore>(*m_defaults);
    }
    AppSettingsStore::setShared(m_settings.get());
    m_store = start.storeInFile ? ModelContext::open(m_dir.filePath(QStringLiteral("fixture.store")), modelSchema())
                                : ModelContext::openInMemory(modelSchema());
    fillFixtureStore(*m_store);

    m_engine = std::make_unique<QQmlEngine>();
    // Otherwise the engine would also log its warnings, and each one would reach the list twice:
    // through the message handler and through the signal below.
    m_engine->setOutputWarningsToStandardError(false);
    TarveloApp::prepareEngine(*m_engine);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            s_warnings << e.toString();
    });
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(390, 844);
}

ScreenHarness::~ScreenHarness()
{
    // The screen was made by the engine and lies in the window, so it goes before both of them.
    delete m_content;
    m_content = nullptr;
    // Animations stopped with the content post their timer's stop: let it run while the
    // window's animation driver is still there, not in the next harness.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    m_window.reset();
    m_engine.reset();
    // The settings are a member and die after this body, so the shared pointer is cleared while
    // they still exist.
    AppSettingsStore::setShared(nullptr);
    // Handed back last, so that messages from the teardown do not go elsewhere.
    qInstallMessageHandler(m_previousHandler);
}

QQuickItem *ScreenHarness::show(const QString &file, QVariantMap properties)
{
    QQuickItem *item = showUnsettled(file, std::move(properties));
    if (item) {
        settle();
        // A window that never appears does not make the result null; it is recorded as a warning,
        // which fails tests that expect none.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            s_warnings << QStringLiteral("the window was not exposed");
    }
    return item;
}

void ScreenHarness::useScheme(ColorSchemeOption scheme)
{
    // Sets the stored choice and the theme together. Any option other than dark gives the light
    // theme.
    m_settings->look().setColorSchemeOption(scheme);
    Theme::shared()->setDark(scheme == ColorSchemeOption::dark);
}

QQuickItem *ScreenHarness::showOnFrame(const QString &file, const char *tab, QObject *frame)
{
    return show(file, { { "tab", QString::fromLatin1(tab) }, { "frame", QVariant::fromValue(frame) } });
}

QQuickItem *ScreenHarness::showUnsettled(const QString &file, QVariantMap properties)
{
    delete m_content;
    // Cleared at once, because the returns below would otherwise leave a pointer to the deleted
    // screen.
    m_content = nullptr;
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Tarvelo/") + file));
    if (component.isError()) {
        for (const QQmlError &e : component.errors())
            s_warnings << e.toString();
        return nullptr;
    }
    // Replaces a modelContext the caller may have passed, so a screen always works on the
    // harness's own store.
    properties.insert(QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(m_store.get()));
    return place(component, properties);
}

QQuickItem *ScreenHarness::showInline(const QByteArray &qml, const QVariantMap &properties)
{
    delete m_content;
    m_content = nullptr;
    QQmlComponent component(m_engine.get());
    // The address places the text beside the real screens, so relative names in it resolve as they
    // do in their files.
    component.setData(qml, QUrl(QStringLiteral("qrc:/Tarvelo/Inline.qml")));
    if (component.isError()) {
        for (const QQmlError &e : component.errors())
            s_warnings << e.toString();
        return nullptr;
    }
    QQuickItem *item = place(component, properties);
    if (item)
        settle();
    return item;
}

QQuickItem *ScreenHarness::place(QQmlComponent &component, const QVariantMap &properties)
{
    // The properties are set during creation, so required ones are filled and the first bindings
    // already see them.
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    // Also reached when the root object exists but is not an Item; that object is then deleted
    // here.
    if (!item) {
        for (const QQmlError &e : component.errors())
            s_warnings << e.toString();
        delete object;
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    // Done once and not bound to the window: a test that resizes the window has to resize the
    // screen too.
    item->setSize(m_window->size());
    m_content = item;
    m_window->show();
    return item;
}

void ScreenHarness::settle() const
{
    // Handling one event may post the next, so a single round is not enough. The fixed number of
    // rounds keeps an endless animation from holding the test.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QImage ScreenHarness::render(const QString &name)
{
    // A screen shown on its own lies on the scheme's background, as in the shell.
    m_window->setColor(Theme::shared()->screenBackground());
    QImage image = save(grab(true), name);
    // The layout is checked on the very picture that was saved, and each problem fails the test
    // without ending it.
    m_layoutProblems = test::layoutProblems(*m_window, image);
    for (const QString &problem : std::as_const(m_layoutProblems))
        ADD_FAILURE() << name.toStdString() << ": " << problem.toStdString();
    return image;
}

QImage ScreenHarness::renderFirstFrame(const QString &name)
{
    // Takes the picture without settling and without the layout check, since the items may not be
    // in their final places yet.
    return save(grab(false), name);
}

QImage ScreenHarness::grab(bool settleFirst)
{
    if (settleFirst) {
        settle();
        // A sheet slides in or out over a few hundred milliseconds, longer on a loaded
        // machine: draw it where it comes to rest. Open popups show their items on the overlay.
        (void)QTest::qWaitFor([&] {
            // A popup that is visible but not opened is still on its way in or out, and the wait
            // goes on while there is one. After 3 seconds the picture is taken anyway.
            const QList<QQuickItem *> layers = m_window->contentItem()->childItems();
            return std::none_of(layers.begin(), layers.end(), [](QQuickItem *layer) {
                if (!layer->inherits("QQuickOverlay"))
                    return false;
                const QList<QQuickItem *> shown = layer->childItems();
                return std::any_of(shown.begin(), shown.end(), [](QQuickItem *item) {
                    // Items on the overlay that do not belong to a popup are passed over.
                    QObject *popup = item->parent();
                    return popup && popup->inherits("QQuickPopup") && popup->property("visible").toBool()
                        && !popup->property("opened").toBool();
                });
            });
        }, 3000);
        settle();
    }
    return m_window->grabWindow();
}

QImage ScreenHarness::save(QImage image, const QString &name)
{
    QDir().mkpath(outputDir());
    image.save(QDir(outputDir()).filePath(name + QStringLiteral(".png")));
    return image;
}

QQuickItem *ScreenHarness::textItem(const QString &text) const
{
    // The whole text must match, and the first visible item in tree order wins when several show
    // the same words.
    return findVisible(m_window->contentItem(), [&](QQuickItem *item) {
        return item->inherits("QQuickText") && item->property("text").toString() == text;
    });
}

QList<QQuickItem *> ScreenHarness::visibleTexts() const
{
    QList<QQuickItem *> texts;
    // The condition never holds, so the search runs through every visible item and collects the
    // texts on its way.
    findVisible(m_window->contentItem(), [&](QQuickItem *item) {
        if (item->inherits("QQuickText"))
            texts << item;
        return false;
    });
    return texts;
}

// Counts hidden items too, unlike the finders, and includes the text in input fields. With texts
// of 12 and 40 characters the result is 40.
qsizetype ScreenHarness::longestText() const
{
    const std::function<qsizetype(QQuickItem *)> longestBelow = [&](QQuickItem *item) {
        const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextInput")
            || item->inherits("QQuickTextEdit");
        qsizetype longest = text ? item->property("text").toString().size() : 0;
        for (QQuickItem *child : item->childItems())
            longest = std::max(longest, longestBelow(child));
        return longest;
    };
    return longestBelow(m_window->contentItem());
}

QQuickItem *ScreenHarness::named(const QString &name) const
{
    return named(m_window->contentItem(), name);
}

QQuickItem *ScreenHarness::named(QQuickItem *within, const QString &name) const
{
    return within ? findVisible(within, [&](QQuickItem *item) { return item->objectName() == name; }) : nullptr;
}

void ScreenHarness::scrollIntoView(QQuickItem *item) const
{
    // Goes on past the first scrolling parent, so an item in a list inside a scrolling page is
    // brought into view in both, the inner one first.
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable"))
            continue;
        // Measured against the view and not its content, so 0 is the top edge of what is shown.
        const QRectF box = item->mapRectToItem(parent, QRectF(0, 0, item->width(), item->height()));
        if (box.top() >= 0 && box.bottom() <= parent->height())
            continue;
        // Scrolls the least that shows the item whole (its top when it is taller than the view).
        const qreal contentY = parent->property("contentY").toReal();
        // In a view 500 px high, an item from 480 to 540 scrolls by 40 and one from -30 to 20 by
        // -30.
        const qreal by = box.top() < 0 || box.height() > parent->height() ? box.top() : box.bottom() - parent->height();
        // The content of a list need not start at 0, so both limits are counted from its origin.
        // Content shorter than the view leaves just one position.
        const qreal top = parent->property("originY").toReal();
        const qreal bottom = top + std::max<qreal>(0, parent->property("contentHeight").toReal() - parent->height());
        parent->setProperty("contentY", std::clamp(contentY + by, top, bottom));
        settle();
    }
}

void ScreenHarness::tap(QQuickItem *item, Qt::MouseButton button) const
{
    ASSERT_NE(item, nullptr);
    // Rows made since the last frame are placed only when a frame is drawn.
    (void)m_window->grabWindow();
    // A click at a point outside the view would miss the item, and its centre is worked out only
    // after the scrolling.
    scrollIntoView(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Does not settle afterwards, unlike tapAt(); a caller that reads the result has to settle or
    // wait.
    QTest::mouseClick(m_window.get(), button, {}, centre.toPoint());
}

void ScreenHarness::tapAt(QPoint point) const
{
    (void)m_window->grabWindow();
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, point);
    settle();
}

void ScreenHarness::hold(QQuickItem *item) const
{
    ASSERT_NE(item, nullptr);
    (void)m_window->grabWindow();
    scrollIntoView(item);
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
    // Waits past the platform's own interval, so the hold is recognised before the button is let
    // go.
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 300);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre);
    QTest::qWait(100);
}

void ScreenHarness::wheel(QQuickItem *item, int steps) const
{
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Each step is an event of its own: -3 sends three turns of -120, and 0 sends none. The item
    // is not scrolled into view first.
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, steps < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window.get(), &event);
        settle();
    }
    // A wheel turn may start a short flick: let it end.
    QTest::qWait(400);
}

bool ScreenHarness::inWindow(QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF shown(QPointF(0, 0), m_window->size());
    // Cuts the window down by every clipping parent. In a form that clips at y 560, a field
    // reaching down to 600 is not in view, though the window is taller.
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem())
        if (parent->clip())
            shown &= parent->mapRectToScene(QRectF(0, 0, parent->width(), parent->height()));
    return shown.contains(box);
}

void ScreenHarness::tapText(const QString &text) const
{
    // Waits for the text to appear, as it may come with a sheet that is still opening, and then
    // looks it up again for the tap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(text) != nullptr; })) << text.toStdString();
    tap(textItem(text));
}

void ScreenHarness::typeInto(const QString &name, const QString &text) const
{
    QQuickItem *field = named(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    field->forceActiveFocus();
    // Selects what the field holds and deletes it, so the new text replaces the old one.
    QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    // Key by key with the text only, as an on-screen keyboard sends Cyrillic.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(m_window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(m_window.get(), &release);
    }
}

bool ScreenHarness::waitForSheet(const QString &name, bool open) const
{
    return QTest::qWaitFor([&] {
        // Looked up again on every try, since the sheet may be created or destroyed while waiting.
        // A closed sheet counts as gone only when no such object is left under the screen.
        QObject *sheet = m_content ? m_content->findChild<QObject *>(name) : nullptr;
        return open ? sheet && sheet->property("opened").toBool() : !sheet;
    });
}

QString ScreenHarness::outputDir()
{
    // The folder comes from the build as a string literal, which QStringLiteral requires.
    return QDir(QStringLiteral(TARVELO_TEST_OUTPUT_DIR)).filePath(QStringLiteral("screens"));
}

void ScreenHarness::handleMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped; the rest are kept for the tests and not passed on to
    // the previous handler.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    s_warnings << message;
}

} // namespace tarvelo::test
