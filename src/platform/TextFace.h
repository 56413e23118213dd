#pragma once

#include <QString>

namespace tarvelo::TextFace {

/// Makes "Tarvelo Text" the application font: DejaVu Sans (same glyphs and metrics) without the
/// emoji it also holds, with the colour emoji face as its first fallback, so that an emoji is
/// drawn in colour inside a sentence too ("😄 Отлично"), while words, digits and text symbols
/// (✓ → № ₽) look as in DejaVu Sans. Keeps the application font's size. Once per process:
/// after the QGuiApplication is made, before any text is laid out; GUI thread. Loads the face
/// first unless load() has.
void install();

/// The part of install() any thread may do: adds the face to the font database. Once per
/// process, after the QGuiApplication is made; false when the face could not be added.
bool load();

/// "Tarvelo Text".
[[nodiscard]] QString family();

/// The installed colour emoji face; empty when there is none.
[[nodiscard]] QString emojiFamily();

/// Makes the colour emoji face the first fallback of `family` (a bundled face without emoji),
/// ahead of the system's fallbacks, whose first face draws emoji as outlines.
void fallBackToEmoji(const QString &family);

} // namespace tarvelo::TextFace
