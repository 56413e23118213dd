import QtQuick
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Cycle

// The intimate context's view inside the context frame. The frame hands it `modelContext`,
// `tab` and `frame` (ContextFrame); its view-model (a ContextViewModel) answers the frame's
// plus button. Not built yet.
ContextViewPlaceholder {}
