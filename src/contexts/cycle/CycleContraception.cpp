/*
 * Maps a contraceptive kind to its texts and, for a patch or a ring, to two chips, each a label
 * paired with the value kept in the marks. The chip functions all read the same pair, so the
 * labels offered, the values written and the selection shown stay in step. A kind without a pair
 * gives empty results.
 */
#include "contexts/cycle/CycleContraception.h"

namespace tarvelo::CycleContraception {

namespace {

struct ChipPair {
    QString first;
    QString firstValue;
    QString second;
    QString secondValue;
};

std::optional<ChipPair> chipPair(CycleContraceptiveKind kind)
{
    switch (kind) {
    case CycleContraceptiveKind::patch:
        return ChipPair { QStringLiteral("На коже"), QStringLiteral("patch_on"), QStringLiteral("Сняла полностью"),
                          QStringLiteral("patch_off") };
    case CycleContraceptiveKind::ring:
        return ChipPair { QStringLiteral("Вставлено"), QStringLiteral("ring_in"), QStringLiteral("Извлечено"),
                          QStringLiteral("ring_out") };
    case CycleContraceptiveKind::none:
    case CycleContraceptiveKind::pill: break;
    }
    return std::nullopt;
}

} // namespace

QString methodTitle(CycleContraceptiveKind kind)
{
    return cycleContraceptiveTitle(kind);
}

QString advice(CycleContraceptiveKind kind)
{
    return cycleContraceptiveAdvice(kind);
}

QString subtitle(CycleContraceptiveKind kind, const QString &timeText)
{
    return methodTitle(kind) + QStringLiteral(" · ") + timeText;
}

QStringList chips(CycleContraceptiveKind kind)
{
    const std::optional<ChipPair> pair = chipPair(kind);
    return pair ? QStringList { pair->first, pair->second } : QStringList {};
}

QString chipValue(CycleContraceptiveKind kind, const QString &chip)
{
    const std::optional<ChipPair> pair = chipPair(kind);
    if (!pair)
        return {};
    // Only the first label is compared, so callers should pass a label from chips(): for a ring
    // "Вставлено" gives ring_in and everything else ring_out.
    return chip == pair->first ? pair->firstValue : pair->secondValue;
}

QSet<QString> selectedChips(CycleContraceptiveKind kind, const QSet<QString> &marks)
{
    QSet<QString> out;
    const std::optional<ChipPair> pair = chipPair(kind);
    if (!pair)
        return out;
    // The values are tested independently, so a day holding both patch_on and patch_off shows both
    // chips selected.
    if (marks.contains(pair->firstValue))
        out.insert(pair->first);
    if (marks.contains(pair->secondValue))
        out.insert(pair->second);
    return out;
}

} // namespace tarvelo::CycleContraception
