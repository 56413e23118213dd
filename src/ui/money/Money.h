#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// QML access to the money text rules (see MoneyFormatting.h); view-models format amounts in C++.
class Money : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// The cleaned form of what the user typed into a money field.
    Q_INVOKABLE QString sanitize(const QString &text) const;
};

} // namespace tarvelo
