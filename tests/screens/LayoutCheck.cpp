#include "screens/LayoutCheck.h"

#include <QFont>
#include <QQuickItem>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace tarvelo::test {

namespace {

// Line boxes of stacked texts may touch; only a real overlap counts.
constexpr qreal overlapSlack = 4;
// Rounding of positions and anti-aliasing at a card's edge.
constexpr qreal edgeSlack = 1.5;

/// A visible text as drawn.
struct ShownText {
    QQuickItem *item = nullptr;
    QString text;
    QRectF box;     ///< the laid-out text in scene coordinates
    QRectF visible; ///< the part left by the clipping items above it
    int layer = 0;  ///< 0 the screen, then each popup of the overlay from bottom to top
};

/// The QML type of an item as written ("FormRow", "Text").
QString typeName(const QObject *object)
{
    static const QRegularExpression suffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    QString name = QString::fromLatin1(object->metaObject()->className()).remove(suffix);
    if (name.startsWith(QLatin1String("QQuick")))
        name.remove(0, 6);
    return name;
}

bool declaredInQml(const QObject *object)
{
    return QByteArray(object->metaObject()->className()).contains("_QML");
}

/// "RootView/ContentView/HomeView/FormSection/…/Rectangle/ColumnLayout/Text": the QML types and
/// names above the item, the anonymous plumbing between them left out.
QString pathOf(QQuickItem *item)
{
    QStringList parts;
    int index = 0;
    bool skipped = false;
    for (QQuickItem *at = item; at && at->parentItem(); at = at->parentItem(), ++index) {
        const bool named = !at->objectName().isEmpty();
        if (index < 3 || named || declaredInQml(at)) {
            if (skipped)
                parts.prepend(QStringLiteral("…"));
            parts.prepend(named ? typeName(at) + QLatin1Char('#') + at->objectName() : typeName(at));
            skipped = false;
        } else {
            skipped = true;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString describe(const ShownText &t)
{
    const QRect b = t.box.toAlignedRect();
    return QStringLiteral("\"%1\" at %2 (%3,%4 %5x%6)")
        .arg(t.text.simplified(), pathOf(t.item))
        .arg(b.x())
        .arg(b.y())
        .arg(b.width())
        .arg(b.height());
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool isText(QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

/// The rounded, filled rectangle an item sits on: a card, a row's own background, a badge.
bool isCard(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->inherits("QQuickRectangle") || item->property("radius").toReal() <= 0)
        return false;
    const QColor colour = item->property("color").value<QColor>();
    return colour.alpha() > 0 && item->width() > 0 && item->height() > 0;
}

/// The card that holds `item`: the nearest rounded rectangle above it, or the background of
/// the nearest control above it that draws one.
QQuickItem *cardOf(QQuickItem *item)
{
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (isCard(at))
            return at;
        if (at->inherits("QQuickControl") && !at->inherits("QQuickPopupItem")) {
            auto *background = at->property("background").value<QQuickItem *>();
            if (isCard(background))
                return background;
        }
    }
    return nullptr;
}

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// Large text needs less contrast: 24 px, or 19 px and bold.
bool isLarge(QQuickItem *item)
{
    const QFont font = item->property("font").value<QFont>();
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return px >= 24 || (px >= 18.6 && font.weight() >= QFont::DemiBold);
}

/// The contrast of a text with what is drawn under it, both read from the image: the most
/// frequent colour of its box is the ground, the pixels that stand out most are the glyphs
/// (the third best, so one stray pixel decides nothing). 0 when the box is too small to tell.
double measuredContrast(const QImage &image, const QRect &box, QRgb *ink, QRgb *ground)
{
    const QRect inside = box.intersected(image.rect());
    if (inside.width() * inside.height() < 24)
        return 0;
    std::unordered_map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    *ground = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                  return a.second < b.second;
              })->first;
    const double lg = luminance(*ground);
    std::vector<std::pair<double, QRgb>> best;
    for (const auto &[colour, n] : counts) {
        const double c = contrast(luminance(colour), lg);
        for (int i = 0; i < std::min(n, 3); ++i)
            best.emplace_back(c, colour);
    }
    const auto third = best.size() >= 3 ? best.begin() + 2 : best.end() - 1;
    std::nth_element(best.begin(), third, best.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    *ink = third->second;
    return third->first;
}

/// The free width of the row (a Row or RowLayout) that holds `item`; -1 when it is in none.
qreal freeRoomOfRow(QQuickItem *item)
{
    QQuickItem *row = item->parentItem();
    while (row && !row->inherits("QQuickRowLayout") && !row->inherits("QQuickRow"))
        row = row->parentItem();
    if (!row)
        return -1;
    qreal left = row->width();
    qreal right = 0;
    for (QQuickItem *child : row->childItems()) {
        if (!child->isVisible() || child->width() <= 0)
            continue;
        left = std::min(left, child->x());
        right = std::max(right, child->x() + child->width());
    }
    return right > left ? row->width() - (right - left) : row->width();
}

class Walk {
public:
    Walk(QQuickWindow &window, const QImage &image) : m_window(window), m_image(image) {}

    QStringList run()
    {
        QQuickItem *root = m_window.contentItem();
        const QRectF windowRect(QPointF(0, 0), m_window.size());
        for (QQuickItem *child : root->childItems()) {
            if (child->inherits("QQuickOverlay"))
                walkOverlay(child, windowRect);
            else
                collect(child, 0, windowRect, 1.0);
        }
        dropHidden();
        checkPlacement(windowRect);
        checkOverlaps();
        checkContrast();
        return m_problems;
    }

private:
    /// Every popup of the overlay is a layer above the screen; a dimmer hides all below it.
    void walkOverlay(QQuickItem *overlay, const QRectF &windowRect)
    {
        QList<QQuickItem *> children = overlay->childItems();
        std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        int layer = 0;
        for (QQuickItem *child : children) {
            if (!child->isVisible() || child->opacity() <= 0.01)
                continue;
            ++layer;
            if (child->inherits("QQuickPopupItem")) {
                m_covers.push_back({ layer, sceneRect(child) });
                collect(child, layer, windowRect, 1.0);
            } else {
                m_dimmedBelow = std::max(m_dimmedBelow, layer);
            }
        }
    }

    void collect(QQuickItem *item, int layer, QRectF clip, qreal opacity)
    {
        opacity *= item->opacity();
        if (!item->isVisible() || opacity <= 0.01)
            return;
        if (item->inherits("QQuickSwipeDelegate"))
            checkSwipeHasMenu(item);
        if (isText(item)) {
            const QString text = item->property("text").toString();
            if (!text.trimmed().isEmpty()) {
                ShownText t { item, text, item->mapRectToScene(item->boundingRect()), {}, layer };
                t.visible = t.box.intersected(clip);
                if (!t.visible.isEmpty())
                    m_texts.push_back(t);
            }
        }
        if (item->clip())
            clip = clip.intersected(sceneRect(item));
        if (clip.isEmpty())
            return;
        for (QQuickItem *child : item->childItems())
            collect(child, layer, clip, opacity);
    }

    /// Texts under a dimmer or under a popup drawn over them are not what the user reads.
    void dropHidden()
    {
        std::erase_if(m_texts, [&](const ShownText &t) {
            if (t.layer < m_dimmedBelow)
                return true;
            return std::any_of(m_covers.begin(), m_covers.end(), [&](const auto &cover) {
                return cover.first > t.layer && cover.second.intersects(t.visible);
            });
        });
    }

    void checkPlacement(const QRectF &windowRect)
    {
        const QRectF inWindow = windowRect.adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack);
        for (const ShownText &t : m_texts) {
            if (!inWindow.contains(t.visible)) {
                m_problems << QStringLiteral("outside the window: %1").arg(describe(t));
                continue;
            }
            if (QQuickItem *card = cardOf(t.item)) {
                const QRectF cardRect = sceneRect(card).adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack);
                if (!cardRect.contains(t.box))
                    m_problems << QStringLiteral("outside its card %1: %2").arg(pathOf(card), describe(t));
            }
            if (t.item->property("truncated").toBool()) {
                const qreal needed = t.item->implicitWidth() - t.item->width();
                const qreal free = freeRoomOfRow(t.item);
                if (needed > 0 && free >= needed)
                    m_problems << QStringLiteral("cut while its row has %1 px free (needs %2): %3")
                                      .arg(qRound(free))
                                      .arg(qRound(needed))
                                      .arg(describe(t));
            }
        }
    }

    void checkOverlaps()
    {
        for (size_t i = 0; i < m_texts.size(); ++i) {
            for (size_t j = i + 1; j < m_texts.size(); ++j) {
                const QRectF both = m_texts[i].visible.intersected(m_texts[j].visible);
                if (both.width() > overlapSlack && both.height() > overlapSlack)
                    m_problems << QStringLiteral("overlap: %1 and %2").arg(describe(m_texts[i]), describe(m_texts[j]));
            }
        }
    }

    void checkContrast()
    {
        for (const ShownText &t : m_texts) {
            // A switched-off control and the prompt of an empty field may be faint.
            if (!t.item->isEnabled() || typeName(t.item).contains(QLatin1String("Placeholder")))
                continue;
            QRgb ink = 0;
            QRgb ground = 0;
            const double measured = measuredContrast(m_image, t.visible.toAlignedRect(), &ink, &ground);
            const double floor = isLarge(t.item) ? 3.0 : 4.5;
            if (measured > 0 && measured < floor)
                m_problems << QStringLiteral("contrast %1:1 (needs %2:1), %3 on %4: %5")
                                  .arg(measured, 0, 'f', 2)
                                  .arg(floor, 0, 'f', 1)
                                  .arg(QColor(ink).name(), QColor(ground).name(), describe(t));
        }
    }

    /// A row that a swipe acts on carries a menu (long press, secondary click) with the same action.
    void checkSwipeHasMenu(QQuickItem *row)
    {
        QObject *swipe = row->property("swipe").value<QObject *>();
        if (swipe && !swipe->property("enabled").toBool())
            return;
        const QString action = row->property("deleteText").toString();
        const QList<QObject *> below = row->findChildren<QObject *>();
        const bool inMenu = std::any_of(below.begin(), below.end(), [&](QObject *o) {
            return typeName(o) == QLatin1String("ContextMenuItem")
                && (action.isEmpty() || o->property("text").toString() == action);
        });
        if (inMenu)
            return;
        const QList<QQuickItem *> texts = row->findChildren<QQuickItem *>();
        const auto first = std::find_if(texts.begin(), texts.end(), [](QQuickItem *i) {
            return isText(i) && i->isVisible() && !i->property("text").toString().isEmpty();
        });
        m_problems << QStringLiteral("only by a swipe: \"%1\" of %2 is in no menu of the row \"%3\"")
                          .arg(action, pathOf(row), first == texts.end() ? QString() : (*first)->property("text").toString());
    }

    QQuickWindow &m_window;
    const QImage &m_image;
    std::vector<ShownText> m_texts;
    std::vector<std::pair<int, QRectF>> m_covers;
    int m_dimmedBelow = 0;
    QStringList m_problems;
};

} // namespace

QStringList layoutProblems(QQuickWindow &window, const QImage &image)
{
    return Walk(window, image).run();
}

} // namespace tarvelo::test
