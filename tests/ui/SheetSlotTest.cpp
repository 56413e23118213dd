/*
 * Checks the life of an editor sheet from three sides: the slot that owns its view-model, the
 * record reference the view-model writes through, and the QML host that shows it. Opening a slot
 * creates the editor as a child of the screen and announces the change; close() or the editor's
 * closeRequested() empties the slot first, and the editor is deleted later, from the event loop.
 * That delay lets the QML sheet go before the object its bindings read. Tests therefore check the
 * slot at once but wait for the object's deletion.
 */
#include "QmlHarness.h"
#include "model/FlexibleBudget.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "support/TestSupport.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/SheetSlot.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvelo::test {
namespace {

/// An editor as the screens have them: opened for a budget or for a new one, it asks for
/// its record before writing and writes nothing when the record vanished.
class BudgetEditor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    // A null identity, as the tests pass for a new budget, leaves record unset; title() tells the
    // two cases apart by that.
    BudgetEditor(ModelContext *store, const QString &identity, QObject *parent)
        : QObject(parent), record(store, identity)
    {
    }

    [[nodiscard]] QString title() const { return record.isSet() ? QStringLiteral("Изменить") : QStringLiteral("Новый"); }

    /// Renames the budget; nothing is written to a budget that vanished.
    void rename(const QString &title)
    {
        // Looked up at the moment of writing, not kept from the opening: a budget removed
        // meanwhile is skipped, and one replaced under its identity is the one renamed. The close
        // request follows in either case.
        if (FlexibleBudget *budget = record.get())
            budget->setTitle(title);
        emit closeRequested();
    }

    RecordRef<FlexibleBudget> record;

signals:
    // The slot closes on this signal while the emitting editor function may still be running,
    // which is why the editor must not be deleted on the spot.
    void closeRequested();
};

/// A day sheet of another kind, for a slot that holds either.
class DaySheet : public BudgetEditor {
    Q_OBJECT
public:
    using BudgetEditor::BudgetEditor;
};

/// A screen's view-model with one editor slot, and every moment its property changed.
class Screen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *editor READ editor NOTIFY editorChanged)
public:
    Screen()
    {
        // Reads the slot inside the notification, so seen holds what a QML binding on editor would
        // get at that moment: the new editor after an opening, null after a closing.
        connect(this, &Screen::editorChanged, this, [this] { seen.push_back(m_editor.get()); });
    }
    [[nodiscard]] QObject *editor() const { return m_editor.get(); }

    SheetSlot<BudgetEditor> m_editor { this, &Screen::editorChanged };
    // QPointer entries turn null by themselves when their editor is deleted, so a test that
    // expects a recorded null has to look before it runs the event loop.
    std::vector<QPointer<BudgetEditor>> seen; ///< what the property read after each change

signals:
    void editorChanged();
};

/// Runs the event loop until `object` is deleted (a deferred deletion); false when it stays.
template <class T> bool deleted(const QPointer<T> &object)
{
    return QTest::qWaitFor([&object] { return object.isNull(); });
}

class SheetSlotTest : public ::testing::Test {
protected:
    SheetSlotTest() : store(ModelContext::open(dir.filePath(QStringLiteral("sheets.store")), modelSchema())) {}

    FlexibleBudget *addBudget(const QString &title)
    {
        const QDateTime now(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
        FlexibleBudget *budget = store->insert(FlexibleBudget::create(
            { .title = title, .totalAmount = 1000, .startDate = now, .endDate = now.addDays(7),
              .category = QStringLiteral("Еда") },
            now));
        endTurn();
        return budget;
    }
    /// The titles of the stored budgets, as read back from the store file.
    [[nodiscard]] QStringList storedTitles()
    {
        endTurn();
        // The old context has to be closed before the same file is opened again; assigning alone
        // would open the new one first. Budget pointers obtained earlier must not be used after
        // this call.
        store.reset();
        store = ModelContext::open(dir.filePath(QStringLiteral("sheets.store")), modelSchema());
        QStringList titles;
        for (const FlexibleBudget *budget : store->fetch<FlexibleBudget>())
            titles.append(budget->title());
        return titles;
    }

    // Declared before store, since the constructor opens a file inside it, and so removed after
    // the store has been closed.
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> store;
};

TEST_F(SheetSlotTest, OpensClosesAndReopens)
{
    const QString food = addBudget(QStringLiteral("Продукты"))->identity();
    Screen screen;
    QPointer<BudgetEditor> first = screen.m_editor.open(store.get(), food);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &screen);
    EXPECT_TRUE(screen.m_editor.isOpen());
    EXPECT_EQ(screen.editor(), first);
    EXPECT_EQ(first->record.identity(), food);
    ASSERT_EQ(screen.seen.size(), 1u);

    screen.m_editor.close();
    EXPECT_FALSE(screen.m_editor.isOpen());
    ASSERT_EQ(screen.seen.size(), 2u);
    EXPECT_EQ(screen.seen[1], nullptr);
    EXPECT_NE(first, nullptr) << "deleted before the sheet could let go of it";
    screen.m_editor.close();
    EXPECT_EQ(screen.seen.size(), 2u) << "closing an empty slot announced a change";
    EXPECT_TRUE(deleted(first));

    // Reopened, for a new budget now; its own request closes it.
    QPointer<BudgetEditor> second = screen.m_editor.open(store.get(), QString());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->record.isSet());
    EXPECT_EQ(second->title(), QStringLiteral("Новый"));
    emit second->closeRequested();
    EXPECT_FALSE(screen.m_editor.isOpen());
    EXPECT_TRUE(deleted(second));
    // Four changes: opened, closed, opened again, closed by request. The close() on the empty slot
    // adds none.
    EXPECT_EQ(screen.seen.size(), 4u);
}

TEST_F(SheetSlotTest, OpeningOverAnOpenSheetClosesItFirst)
{
    Screen screen;
    QPointer<BudgetEditor> editor = screen.m_editor.open(store.get(), QString());
    QPointer<DaySheet> day = screen.m_editor.open<DaySheet>(store.get(), QString());
    // The three are editor, null and day: the announcement in the middle is what lets a host drop
    // the old sheet before building the new one.
    ASSERT_EQ(screen.seen.size(), 3u);
    EXPECT_EQ(screen.seen[1], nullptr) << "the old sheet was not let go before the new one came";
    EXPECT_EQ(screen.seen[2], day.data());
    EXPECT_EQ(screen.m_editor.as<DaySheet>(), day);
    EXPECT_TRUE(deleted(editor));

    // A late request of a sheet already closed leaves the open one alone.
    QPointer<BudgetEditor> next = screen.m_editor.adopt(new BudgetEditor(store.get(), QString(), nullptr));
    EXPECT_EQ(next->parent(), &screen);
    // day is closed but still exists here, as the event loop has not run since adopt().
    emit day->closeRequested();
    EXPECT_EQ(screen.m_editor.get(), next);
    EXPECT_EQ(screen.m_editor.as<DaySheet>(), nullptr);
}

TEST_F(SheetSlotTest, TheOwnerTakesAnOpenSheetAlong)
{
    auto screen = std::make_unique<Screen>();
    QPointer<BudgetEditor> editor = screen->m_editor.open(store.get(), QString());
    // No event loop follows, so the editor has to be deleted together with the screen and not by a
    // deferred deletion.
    screen.reset();
    EXPECT_EQ(editor, nullptr);
}

// What may happen to the record while its editor is open, and whether the editor still writes.
struct Fate {
    const char *name;
    // Gets the store and the open budget; it may remove the budget, so the caller does not touch
    // that pointer afterwards.
    std::function<void(ModelContext &, FlexibleBudget *)> happen;
    bool vanishes;
};

TEST_F(SheetSlotTest, ARecordThatVanishedWhileOpenIsNotWritten)
{
    const Fate fates[] = {
        { "untouched", [](ModelContext &, FlexibleBudget *) {}, false },
        { "changed in the store", [](ModelContext &, FlexibleBudget *b) { b->setTotalAmount(2000); }, false },
        { "deleted elsewhere, same turn", [](ModelContext &s, FlexibleBudget *b) { s.remove(b); }, true },
        { "deleted elsewhere", [](ModelContext &s, FlexibleBudget *b) { s.remove(b); endTurn(); }, true },
        { "replaced by a pull under its identity: followed",
          [](ModelContext &s, FlexibleBudget *b) {
              // Copied before replaceAll(), which discards the object b points to. The store then
              // holds one new budget, titled С сервера, under the old identity, and the editor's
              // rename has to land on it.
              const QString identity = b->identity();
              std::vector<ModelContext::Replacement> pulled;
              pulled.push_back({ FlexibleBudget::create({ .title = QStringLiteral("С сервера"), .totalAmount = 10 },
                                                        QDateTime::currentDateTimeUtc()),
                                 identity });
              s.replaceAll(std::move(pulled));
              endTurn();
          },
          false },
    };
    for (const Fate &fate : fates) {
        SCOPED_TRACE(fate.name);
        // The cases share one store file, so leftovers of the previous case would break the
        // comparison of the whole title list.
        store->replaceAll({});
        FlexibleBudget *budget = addBudget(QStringLiteral("Продукты"));
        const QString identity = budget->identity();
        Screen screen;
        BudgetEditor *editor = screen.m_editor.open(store.get(), identity);

        fate.happen(*store, budget);
        EXPECT_EQ(editor->record.vanished(), fate.vanishes);
        EXPECT_EQ(editor->record.get() == nullptr, fate.vanishes);
        EXPECT_EQ(editor->record.identity(), identity) << "the editor forgot what it was opened for";
        editor->rename(QStringLiteral("Кафе"));
        EXPECT_FALSE(screen.m_editor.isOpen());
        const QStringList titles = storedTitles();
        // A removed budget must not come back under the new name, while the other cases leave
        // exactly one budget, renamed.
        if (fate.vanishes)
            EXPECT_FALSE(titles.contains(QStringLiteral("Кафе"))) << titles.join(u',').toStdString();
        else
            EXPECT_EQ(titles, QStringList { QStringLiteral("Кафе") });
    }
}

TEST_F(SheetSlotTest, ARefFindsOnlyALiveRecordOfItsKind)
{
    FlexibleBudget *budget = addBudget(QStringLiteral("Продукты"));
    const QString identity = budget->identity();
    EXPECT_TRUE(RecordRef<FlexibleBudget>(store.get(), identity).isSet());
    // A Record reference matches a budget too, and a SpendingRecord reference with the same
    // identity does not: the type is checked along with the identity.
    EXPECT_EQ(RecordRef<Record>(store.get(), identity).get(), budget);
    EXPECT_FALSE(RecordRef<SpendingRecord>(store.get(), identity).isSet()) << "a budget taken for a spending";
    EXPECT_FALSE((RecordRef<FlexibleBudget>(store.get(), QStringLiteral("FlexibleBudget/0"))).isSet());
    EXPECT_FALSE((RecordRef<FlexibleBudget>(nullptr, identity)).isSet());
    // Unset and vanished differ: vanished() needs a record that was once there, while a reference
    // for a new budget never had one.
    EXPECT_FALSE(RecordRef<FlexibleBudget>().vanished()) << "a new record counted as vanished";

    const RecordRef<FlexibleBudget> opened(budget);
    store->remove(budget);
    EXPECT_FALSE((RecordRef<FlexibleBudget>(store.get(), identity)).isSet()) << "a deleted record opened";
    EXPECT_EQ(liveRecord<FlexibleBudget>(store.get(), identity), nullptr);
    endTurn();

    // The store itself going leaves the editor with nothing to write.
    const RecordRef<FlexibleBudget> kept(addBudget(QStringLiteral("Кафе")));
    // The reference outlives its store here and has to answer without reaching into it.
    store.reset();
    EXPECT_TRUE(kept.vanished());
}

// The host destroys the sheet while its view-model is still there: no binding of the closing
// sheet reads a deleted object, and the sheet goes before its view-model.
TEST_F(SheetSlotTest, TheHostLetsTheSheetGoBeforeItsViewModelIsDeleted)
{
    QmlHarness harness;
    // Two hosts: the first shows a sheet while viewModel is set and passes it, with the entries of
    // properties, to the sheet item; the second follows active alone.
    QQuickWindow *window = harness.load(R"(
        property QtObject screen: null
        property bool flag: false
        SheetHost {
            objectName: "host"
            viewModel: window.screen ? window.screen.editor : null
            properties: ({ note: "передано" })
            sheet: Component {
                Item {
                    id: probe
                    required property QtObject viewModel
                    property string note
                    anchors.fill: parent
                    Sheet {
                        objectName: "probeSheet"
                        title: probe.viewModel.title + " " + probe.note
                        Component.onCompleted: open()
                    }
                }
            }
        }
        SheetHost {
            objectName: "flagHost"
            active: window.flag
            sheet: Component { Item { objectName: "ownSheet" } }
        }
    )");
    ASSERT_NE(window, nullptr) << harness.warnings().join(u'\n').toStdString();
    QObject *host = harness.find(QStringLiteral("host"));
    ASSERT_NE(host, nullptr);
    const auto view = [host] { return host->property("view").value<QQuickItem *>(); };

    Screen screen;
    window->setProperty("screen", QVariant::fromValue(static_cast<QObject *>(&screen)));
    EXPECT_EQ(view(), nullptr);

    // Filled from destroyed signals, so it holds the order of deletion.
    std::vector<QString> gone;
    const auto watch = [&gone](QObject *object, const QString &name) {
        QObject::connect(object, &QObject::destroyed, [&gone, name] { gone.push_back(name); });
    };
    QPointer<BudgetEditor> editor = screen.m_editor.open(store.get(), QString());
    QPointer<QQuickItem> shown = view();
    ASSERT_NE(shown, nullptr);
    auto *sheet = harness.find(QStringLiteral("probeSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->property("title").toString(), QStringLiteral("Новый передано"));
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return sheet->property("opened").toBool(); }));
    watch(shown, QStringLiteral("sheet"));
    watch(editor, QStringLiteral("view-model"));

    // Reopening makes a new sheet for the new view-model.
    screen.m_editor.open(store.get(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.size() == 2; }));
    // In the opposite order, the title's binding on probe.viewModel would outlive the object it
    // reads.
    EXPECT_EQ(gone, (std::vector<QString> { QStringLiteral("sheet"), QStringLiteral("view-model") }));
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), shown);

    shown = view();
    emit screen.m_editor.get()->closeRequested();
    EXPECT_EQ(view(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
    EXPECT_EQ(harness.find(QStringLiteral("probeSheet")), nullptr);

    // A sheet that makes its own view-model follows the flag.
    QObject *flagHost = harness.find(QStringLiteral("flagHost"));
    window->setProperty("flag", true);
    EXPECT_NE(flagHost->property("view").value<QQuickItem *>(), nullptr);
    QPointer<QQuickItem> own = flagHost->property("view").value<QQuickItem *>();
    window->setProperty("flag", false);
    EXPECT_EQ(flagHost->property("view").value<QQuickItem *>(), nullptr);
    EXPECT_TRUE(deleted(own));

    // A binding that read a null or deleted view-model while closing would have left a TypeError
    // in this list.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

} // namespace
} // namespace tarvelo::test

#include "SheetSlotTest.moc"
