/*
 * Keeps one process-wide flag and one list: run() either calls its work on the spot or appends it,
 * and release() later empties the list in order.
 */
#include "platform/DeferredStart.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace tarvelo {

namespace {

struct Waiting {
    // Turns null when the object is destroyed, so release() skips the work; a null context passed
    // while held is skipped too.
    QPointer<QObject> context;
    std::function<void()> work;
};

bool isHeld = false;

std::vector<Waiting> &waiting()
{
    static std::vector<Waiting> list;
    return list;
}

} // namespace

void DeferredStart::hold()
{
    isHeld = true;
}

void DeferredStart::release()
{
    if (!isHeld)
        return;
    isHeld = false;
    // Work may add work; it runs at once, since nothing is held any more.
    const std::vector<Waiting> list = std::exchange(waiting(), {});
    for (const Waiting &item : list)
        if (item.context)
            item.work();
}

bool DeferredStart::held()
{
    return isHeld;
}

void DeferredStart::run(QObject *context, std::function<void()> work)
{
    if (!isHeld) {
        work();
        return;
    }
    waiting().push_back({ context, std::move(work) });
}

} // namespace tarvelo
