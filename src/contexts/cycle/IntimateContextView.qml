import QtQuick
import Tarvelo

// The intimate context's view inside the context frame. The frame hands it `modelContext`,
// `tab` and `frame` (ContextModeModel): it answers frame.calendarAddRequested (and, for
// milestones, frame.milestonesAdd) and sets them back to false. Not built yet.
ContextViewPlaceholder {}
