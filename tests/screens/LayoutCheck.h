#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QStringList>

namespace tarvelo::test {

/// Faults a user sees on a window as drawn, one line each with the item's path and text:
/// a visible text over another, a text or control (an icon, switch, check mark, button)
/// outside the card (or window) holding it, a text cut while
/// its row has room for it, text that stands out too little from what is drawn under it, and a
/// row whose swipe action is in no menu. `image` is the window as grabbed.
[[nodiscard]] QStringList layoutProblems(QQuickWindow &window, const QImage &image);

/// The contrast ratio of two opaque colours (1 to 21), as the check measures it.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

} // namespace tarvelo::test
