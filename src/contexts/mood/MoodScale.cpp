/*
 * Keeps the picker, labels, scores, colours and chart axis on one constant table, so they cannot
 * disagree. The lookups by value share stepOf, and each supplies its own fallback when that
 * returns null.
 */
#include "contexts/mood/MoodScale.h"

namespace tarvelo::MoodScale {

const std::array<Step, 5> &steps()
{
    // Built on the first call and kept until the program ends, so the pointers stepOf hands out
    // stay valid.
    static const std::array<Step, 5> scale { {
        { QStringLiteral("😡"), QStringLiteral("Злюсь"), 1, SystemColor::red },
        { QStringLiteral("😔"), QStringLiteral("Грустно"), 2, SystemColor::blue },
        { QStringLiteral("😐"), QStringLiteral("Так себе"), 3, SystemColor::orange },
        { QStringLiteral("🙂"), QStringLiteral("Норм"), 4, SystemColor::mint },
        { QStringLiteral("😄"), QStringLiteral("Отлично"), 5, SystemColor::green },
    } };
    return scale;
}

const Step *stepOf(const QString &value)
{
    for (const Step &step : steps())
        if (step.emoji == value)
            return &step;
    return nullptr;
}

QString moodTitle(const QString &value)
{
    const Step *step = stepOf(value);
    return step ? step->label : value;
}

int moodScore(const QString &value)
{
    const Step *step = stepOf(value);
    return step ? step->score : 3;
}

QColor moodColor(const QString &value, const Palette &palette)
{
    const Step *step = stepOf(value);
    return step ? systemColor(step->color, palette.dark) : palette.accent;
}

std::vector<ChartGeometry::TrendMark> chartMarks()
{
    std::vector<ChartGeometry::TrendMark> marks;
    // The table runs from score 1 up, while the marks are wanted from 5 down, hence the reverse
    // walk.
    for (auto it = steps().rbegin(); it != steps().rend(); ++it)
        marks.push_back({ it->emoji, double(it->score) });
    return marks;
}

} // namespace tarvelo::MoodScale
