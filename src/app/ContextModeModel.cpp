/*
 * Adds the router's view address to the context frame, looked up afresh on each read and announced
 * again whenever the frame's route changes.
 */
#include "app/ContextModeModel.h"

#include "app/ScreenRoutes.h"

namespace tarvelo {

ContextModeModel::ContextModeModel(QObject *parent) : ContextFrame(parent)
{
    connect(this, &ContextFrame::routeChanged, this, &ContextModeModel::contextViewChanged);
}

ContextModeModel::ContextModeModel(AppContextID context, AppTab tab, const Clock &clock, QObject *parent)
    : ContextFrame(context, tab, clock, parent)
{
    // Neither constructor delegates to the other, so each makes this connection itself.
    connect(this, &ContextFrame::routeChanged, this, &ContextModeModel::contextViewChanged);
}

QUrl ContextModeModel::contextView() const
{
    return ScreenRoutes::contextView(context());
}

} // namespace tarvelo
