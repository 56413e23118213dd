#pragma once

class QQuickWindow;

namespace tarvelo {

/// Shows a window whose content is complete so that its first visible picture is that
/// content. On X11 the window is rendered once offscreen and the picture becomes the
/// window's background before it is mapped: the server then never shows it black or empty
/// while the render loop starts up. Elsewhere the window is simply shown.
namespace PrepaintedShow {

void show(QQuickWindow &window);

} // namespace PrepaintedShow

} // namespace tarvelo
