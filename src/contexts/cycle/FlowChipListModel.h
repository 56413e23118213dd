#pragma once

#include "ui/screen/RecordListModel.h"

#include <QSet>
#include <QStringList>

namespace tarvelo {

/// One chip of a flow chip grid: an option and whether it is selected.
struct FlowChipRow {
    QString key; ///< the option's text, its identity in the grid
    bool selected = false;
    QString text; ///< the start of the option's text, as the chip shows it
    bool operator==(const FlowChipRow &) const = default;
};

/// The chips of a `FlowChipGrid`, one per option in display order. A tap asks the owner for
/// the opposite state; the grid shows a new selection only when the owner writes one.
class FlowChipListModel : public RecordListModel<FlowChipRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cycle view-models")
public:
    enum Role {
        Selected = FirstRowRole, ///< FlowChipRow::selected
        Text,                    ///< FlowChipRow::text
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

    /// One chip per option; options in `selection` are selected, other texts there show nothing.
    void setOptions(const QStringList &options, const QSet<QString> &selection);

    /// Columns of at least 88 px with 8 px between them: as many as fit in `width`, at least one.
    Q_INVOKABLE static int columns(qreal width);
    /// The width of each of those columns.
    Q_INVOKABLE static qreal columnWidth(qreal width);

    /// How many of those columns a chip `chipWidth` wide (its text on one line) takes: it grows
    /// column by column before its text wraps, up to the whole width.
    Q_INVOKABLE static int columnSpan(qreal width, qreal chipWidth);

    static constexpr qreal minimumColumnWidth = 88;
    static constexpr qreal spacing = 8;

protected:
    [[nodiscard]] QVariant value(const FlowChipRow &row, int role) const override;
};

} // namespace tarvelo
