#pragma once

class QQuickWindow;

namespace tarvelo {

/// Shows a window whose content is complete so that its first visible picture is that
/// content. On X11 the window is rendered once before it is mapped (with the software scene
/// graph, into its own backing store) and the picture becomes the window's background: the
/// server then never shows it black or empty while the render loop starts up. Elsewhere the
/// window is simply shown.
namespace PrepaintedShow {

void show(QQuickWindow &window);

} // namespace PrepaintedShow

} // namespace tarvelo
