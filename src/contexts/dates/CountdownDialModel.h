#pragma once

#include "model/CountdownComponents.h"
#include "ui/screen/RecordListModel.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One wedge of the countdown dial: a unit's amount and how full its wedge is.
struct DialWedgeRow {
    QString key;          ///< the unit's name ("years" ... "seconds")
    QString valueText;    ///< "5 мин"
    double fillProgress = 0; ///< 0...1
    bool emphasized = false; ///< stands at the top: white, larger label, stronger colours
    bool operator==(const DialWedgeRow &) const = default;
};

/// The six wedges, clockwise from the top before any turn.
class DialWedgeListModel : public RecordListModel<DialWedgeRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        ValueText = FirstRowRole, ///< DialWedgeRow::valueText
        FillProgress,             ///< DialWedgeRow::fillProgress
        Emphasized,               ///< DialWedgeRow::emphasized
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const DialWedgeRow &row, int role) const override;
};

/// The countdown dial of one moment: the time left in six units, refreshed every second, and
/// the turn the user gives it by dragging, which snaps to the nearest wedge on release.
class CountdownDialModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the milestones screen for its selected date")
    /// The moment counted down to.
    Q_PROPERTY(QDateTime targetDate READ targetDate NOTIFY ticked)
    /// Angle given to each unit, degrees.
    Q_PROPERTY(double slotDegrees READ slotDegrees CONSTANT)
    /// Width of the gap between neighbouring wedges.
    Q_PROPERTY(double gapWidth READ gapWidth CONSTANT)
    /// The current turn in degrees (animated by the view while not dragging).
    Q_PROPERTY(double rotationOffset READ rotationOffset NOTIFY rotationChanged)
    /// A drag is in progress: the view follows without animation.
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY rotationChanged)
    /// The position whose wedge stands at the top.
    Q_PROPERTY(int emphasizedIndex READ emphasizedIndex NOTIFY rotationChanged)
    /// The wedges, one per unit.
    Q_PROPERTY(DialWedgeListModel *wedges READ wedges CONSTANT)
    /// The fill of each wedge, in wedge order, for the painted dial.
    Q_PROPERTY(QList<qreal> fills READ fills NOTIFY ticked)
public:
    CountdownDialModel(const ScreenEnvironment &env, const QDateTime &target, QObject *parent = nullptr);

    [[nodiscard]] QDateTime targetDate() const { return m_target; }
    /// Counts down to another moment, keeping the turn.
    void setTargetDate(const QDateTime &target);
    [[nodiscard]] static double slotDegrees() { return 60; }
    [[nodiscard]] static double gapWidth() { return 5; }
    [[nodiscard]] double rotationOffset() const { return m_rotation; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] int emphasizedIndex() const;
    [[nodiscard]] DialWedgeListModel *wedges() const { return m_wedges; }
    [[nodiscard]] QList<qreal> fills() const;
    [[nodiscard]] const CountdownComponents &breakdown() const { return m_breakdown; }

    /// Recomputes the amounts from the clock (the timer calls it every second).
    Q_INVOKABLE void tick();
    /// The finger moved from `start` to `current` (dial coordinates) during a drag.
    Q_INVOKABLE void dragTo(QPointF start, QPointF current);
    /// The finger lifted: the dial snaps to the nearest wedge position.
    Q_INVOKABLE void endDrag();
    /// The centre of the label at `index` while the dial stands at `rotation` degrees.
    Q_INVOKABLE QPointF labelCentre(int index, double rotation) const;

signals:
    void rotationChanged();
    void ticked();

private:
    void refreshRows();

    ScreenEnvironment m_env;
    QDateTime m_target;
    double m_rotation = 0;
    double m_dragStartRotation = 0;
    bool m_dragging = false;
    CountdownComponents m_breakdown;
    DialWedgeListModel *m_wedges;
    QTimer m_timer;
};

} // namespace tarvelo
