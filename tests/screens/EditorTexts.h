#pragma once

#include "contexts/common/ContextFrame.h"
#include "model/contexts/work/WorkJob.h"
#include "screens/ScreenHarness.h"

#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tarvelo::test {

/// A text field or area of an editor over a stored text: how the text is stored, how the
/// editor is opened over it, and where what the editor keeps goes.
struct EditorText {
    const char *name;
    const char *sheet; ///< the editor's sheet; none for a field on a screen
    const char *field; ///< its field or area
    /// Stores `text` where the field's editor reads it.
    std::function<void(ScreenHarness &, const QString &text)> plant;
    /// Shows the screen and opens the editor over the stored text.
    std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> open;
    /// The text the store or the settings hold now.
    std::function<QString(ScreenHarness &)> stored;
};

void PrintTo(const EditorText &c, std::ostream *os);

/// The editors' single-line fields that are given the start of a longer stored text and say so.
[[nodiscard]] const std::vector<EditorText> &fieldsOverStoredTexts();
/// The day sheets' text areas over a stored note.
[[nodiscard]] const std::vector<EditorText> &areasOverStoredNotes();

/// Opens the editor of `c` over what was planted; its field, or null when it did not open.
[[nodiscard]] QQuickItem *openEditor(ScreenHarness &h, std::unique_ptr<ContextFrame> &frame, const EditorText &c);
/// Taps the confirm button of the editor's sheet and waits until the sheet has gone and the
/// store has saved.
void confirmSheet(ScreenHarness &h, const EditorText &c);

/// `actual` is `expected`; told by their lengths and where they part, never whole.
[[nodiscard]] ::testing::AssertionResult sameText(const QString &actual, const QString &expected);
/// `item` is there for the user to read: visible, of some size, not transparent, and drawn
/// whole inside the window and every box that clips it.
[[nodiscard]] ::testing::AssertionResult seen(const ScreenHarness &harness, QQuickItem *item);

/// Taps the items named, one after another, each once it shows.
void tapOneByOne(ScreenHarness &h, const QStringList &names);
/// Today as the calendars name their cells' days ("2026-03-05").
[[nodiscard]] QString todayKey();
/// A job "JOB" named `name`, paid into the finances as `incomeTitle`, active.
void plantJob(ScreenHarness &h, const QString &name, const QString &incomeTitle);
/// The job "JOB" of the settings.
[[nodiscard]] WorkJob settingsJob(ScreenHarness &h);
/// Shows a context's view on one tab over a frame kept in `frame`; null when it did not load.
QQuickItem *showContext(ScreenHarness &h, std::unique_ptr<ContextFrame> &frame, AppContextID context, const char *file,
                        const char *tab);

/// The only record of kind `T` in the store; null when there is none.
template <class T>
T *onlyRecord(ScreenHarness &h)
{
    const std::vector<T *> records = h.store().fetch<T>();
    return records.empty() ? nullptr : records.front();
}

} // namespace tarvelo::test
