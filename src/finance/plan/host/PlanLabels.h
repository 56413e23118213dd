#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the plan tab's host.
struct PlanLabels {
    Q_GADGET
    QML_VALUE_TYPE(planLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    QString title = QStringLiteral("План");
};

} // namespace tarvelo
