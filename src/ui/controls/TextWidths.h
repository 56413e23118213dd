#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// How a text lays out when it wraps between words only, for rows that decide whether a text
/// can stand beside another before laying it out.
class TextWidths : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The widths of the lines `text` takes wrapped between words at `width`, as a Text lays
    /// them out: a stretch wider than the width stands alone on its line, wider than it.
    static QList<qreal> lineWidths(const QString &text, const QFont &font, qreal width);
    /// The width of the widest stretch of `text` that a wrap between words keeps on one line.
    Q_INVOKABLE static qreal widestWord(const QString &text, const QFont &font);
    /// Whether `text`, wrapped between words at `width`, takes at most `lines` lines with no
    /// stretch wider than the width.
    Q_INVOKABLE static bool fitsBetweenWords(const QString &text, const QFont &font, qreal width, int lines);
};

} // namespace tarvelo
