#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QStringList>

namespace tarvelo::test {

/// Faults a user sees on a window as drawn, one line each with the item's path and text:
/// a visible text over another, a text or control (an icon, switch, check mark, button)
/// outside the card (or window) holding it, a text pushed into its card's padding, or cut by
/// an item that clips it at a side along which nothing scrolls it (pushed out, not scrolled
/// out), a text cut while its row has room for it, text that stands out too little from what is
/// drawn under it, and a row whose swipe action is in no menu. `image` is the window as grabbed.
[[nodiscard]] QStringList layoutProblems(QQuickWindow &window, const QImage &image);

/// Texts cut where the user loses what they say, one line each with the item's path and text:
/// an amount ("12 500 ₽") cut short, a number cut away ("Число месяца: …"), a text cut so
/// short that nothing of it shows, and a text cut inside a word or next to the bracket or sign
/// it stands with ("Раз в месяц (…"), or broken on to its next line inside a word or inside an
/// amount's phrase ("₽/|день", "(12 ₽ |ост.)"); a form row's value put under its label while the
/// label, on two lines broken between words, leaves it room beside it; a sheet's title on two
/// lines between its buttons while it fits on a line of its own. For a narrow window whose texts
/// are short: a long user's text is cut by design.
[[nodiscard]] QStringList textCuts(QQuickWindow &window);

/// The children of `item` a walk of the window's items visits: none below the browser
/// engine's view. The engine draws the page in items of its own built without type
/// information, so any call on them reads to UBSan's vptr check as a call on a broken object.
[[nodiscard]] QList<QQuickItem *> walkedChildItems(QQuickItem *item);

/// The contrast ratio of two opaque colours (1 to 21), as the check measures it.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

} // namespace tarvelo::test
