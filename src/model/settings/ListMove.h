#pragma once

#include <QList>

#include <algorithm>

namespace tarvelo {

/// The standard list move: the elements at the source positions, in their relative order, go
/// to just before the element that was at the destination position (the list size puts them
/// at the end). Positions outside the list are ignored; the destination is clamped.
template <typename T>
void moveElements(QList<T> &list, const QList<int> &sourcePositions, int destination)
{
    const int size = static_cast<int>(list.size());
    destination = std::clamp(destination, 0, size);
    QList<bool> moving(size, false);
    for (int position : sourcePositions)
        if (position >= 0 && position < size)
            moving[position] = true;
    QList<T> before, moved, after;
    for (int i = 0; i < size; ++i) {
        if (moving[i])
            moved.append(list[i]);
        else if (i < destination)
            before.append(list[i]);
        else
            after.append(list[i]);
    }
    list = before + moved + after;
}

/// Replaces the first element with the same id in place, else appends.
template <typename T>
void upsertById(QList<T> &list, const T &element)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const T &e) { return e.id == element.id; });
    if (it != list.end())
        *it = element;
    else
        list.append(element);
}

} // namespace tarvelo
