#include "screens/LayoutCheck.h"

#include "ui/controls/TextWidths.h"
#include "ui/theme/Theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QQuickItem>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace tarvelo::test {

namespace {

// Line boxes of stacked texts may touch; only a real overlap counts.
constexpr qreal overlapSlack = 4;
// Rounding of positions and anti-aliasing at a card's edge.
constexpr qreal edgeSlack = 1.5;
// Screens keep their texts this far from the window's sides.
constexpr qreal edgeMargin = 8;
// Neighbours in a row closer than this share of their font's size read as one word ("1011").
constexpr qreal runTogetherGap = 0.2;
// The widest gap rows leave between neighbours by design.
constexpr qreal usualSpacing = 16;
// Free room beside a cut text this wide would show a good part of what is cut.
constexpr qreal minimumUsefulRoom = 40;
// A row or grid at less than this share of what its layouts are given was squeezed.
constexpr qreal squeezedShare = 0.75;

/// A visible text as drawn; or a control that is no text, named by its symbol or text.
struct ShownText {
    QQuickItem *item = nullptr;
    QString text;
    QRectF box;     ///< the laid-out text (a control's whole item) in scene coordinates
    QRectF visible; ///< the part left by the clipping items above it
    QRectF boxed;   ///< the part left by the clipping boxes above it that do not scroll
    QQuickItem *clipper = nullptr; ///< the innermost of those boxes
    int layer = 0;  ///< 0 the screen, then each popup of the overlay from bottom to top
    qreal opacity = 1; ///< the item's own times every item's above it
    int order = 0;     ///< place in the drawing order
};

/// An opaque filled rectangle, in the drawing order.
struct Fill {
    QQuickItem *item;
    int layer;
    int order;
    QRectF visible;
};

/// An item that draws something, in the part the clipping items above it leave.
struct DrawnItem {
    QQuickItem *item;
    int layer;
    QRectF visible;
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

/// Whether the item sits in a view that scrolls sideways (a strip of chips or months).
bool scrollsSideways(QQuickItem *item)
{
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at->inherits("QQuickFlickable") && at->property("contentWidth").toReal() > at->width() + 1)
            return true;
    return false;
}

/// The ways a view that scrolls moves its content, none for any other item: what it, and every
/// clipping item around it, cuts along them is scrolled out of sight, not pushed out.
Qt::Orientations scrollAxes(QQuickItem *item)
{
    if (!item->inherits("QQuickFlickable"))
        return {};
    if (item->inherits("QQuickListView"))
        return item->property("orientation").toInt() == Qt::Horizontal ? Qt::Horizontal : Qt::Vertical;
    if (item->inherits("QQuickGridView"))
        return item->property("flow").toInt() == 0 ? Qt::Vertical : Qt::Horizontal; // left to right: rows
    switch (item->property("flickableDirection").toInt()) {
    case 1: // HorizontalFlick
        return Qt::Horizontal;
    case 2: // VerticalFlick
        return Qt::Vertical;
    case 3: // HorizontalAndVerticalFlick
        return Qt::Horizontal | Qt::Vertical;
    default:
        break;
    }
    // Left to its content: up and down, unless it is a strip only wider than itself.
    if (item->property("contentWidth").toReal() <= item->width() + 1)
        return Qt::Vertical;
    return item->property("contentHeight").toReal() > item->height() + 1 ? Qt::Horizontal | Qt::Vertical
                                                                        : Qt::Horizontal;
}

/// What cuts an item's own rectangle at a side along which nothing scrolls it: the window, or
/// else the innermost clipping item above it.
struct SideCut {
    QQuickItem *by = nullptr; ///< null for the window
    QRectF shown;             ///< what that one leaves of the rectangle
    bool sideways = false;    ///< it cuts at the left or right, not only at the top or bottom
};

/// Whether a clipping item or the window cuts `box` (of `item`) at a side no view between them
/// scrolls along: the item was pushed out, not scrolled out.
std::optional<SideCut> cutAtSides(QQuickItem *item, const QRectF &box, const QRectF &window)
{
    Qt::Orientations scrolled;
    const auto cut = [&](QQuickItem *by, QRectF rect) -> std::optional<SideCut> {
        if (scrolled & Qt::Horizontal) {
            rect.setLeft(-1e6);
            rect.setRight(1e6);
        }
        if (scrolled & Qt::Vertical) {
            rect.setTop(-1e6);
            rect.setBottom(1e6);
        }
        const bool sideways = box.left() < rect.left() - edgeSlack || box.right() > rect.right() + edgeSlack;
        if (!sideways && box.top() >= rect.top() - edgeSlack && box.bottom() <= rect.bottom() + edgeSlack)
            return std::nullopt;
        return SideCut { by, box.intersected(rect), sideways };
    };
    std::optional<SideCut> innermost;
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        scrolled |= scrollAxes(at);
        if (at->clip() && !innermost)
            innermost = cut(at, sceneRect(at));
    }
    if (auto byWindow = cut(nullptr, window))
        return byWindow;
    return innermost;
}

bool isText(QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

/// The switch or check box (any button) whose mark the item is; null when it is none's.
QQuickItem *controlMarked(QQuickItem *item)
{
    QQuickItem *parent = item->parentItem();
    return parent && parent->inherits("QQuickAbstractButton")
            && parent->property("indicator").value<QQuickItem *>() == item
        ? parent
        : nullptr;
}

/// Whether the item is a control a user taps or reads that is no text: an icon or picture, a
/// button, switch or check box and its mark, a picker, slider or stepper, an item that takes
/// taps itself.
bool isControl(QQuickItem *item)
{
    if (item->width() <= 0 || item->height() <= 0)
        return false;
    if (item->inherits("QQuickImage"))
        return !item->property("source").toUrl().isEmpty();
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") || item->inherits("QQuickSlider")
        || item->inherits("QQuickRangeSlider") || item->inherits("QQuickSpinBox"))
        return true;
    // The mark of a switch or check box, placed by its control.
    if (controlMarked(item))
        return true;
    const QList<QObject *> children = item->children();
    return std::any_of(children.begin(), children.end(), [](QObject *o) { return o->inherits("QQuickTapHandler"); });
}

/// What names a control in a message: its symbol, its text, its name, else its type.
QString controlName(QQuickItem *item)
{
    if (QQuickItem *control = controlMarked(item))
        return QStringLiteral("mark of ") + controlName(control);
    for (const char *property : { "name", "text", "label", "title" }) {
        const QVariant value = item->property(property);
        if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
            return value.toString();
    }
    if (!item->objectName().isEmpty())
        return item->objectName();
    // A button of an icon alone: its symbol.
    if (auto *content = item->property("contentItem").value<QQuickItem *>(); content && content->inherits("QQuickImage"))
        return controlName(content);
    return typeName(item);
}

/// Where the item draws its text, in its own coordinates: for a field the line of its text
/// (its caption and padding are no part of it), for a Text the laid-out lines.
QRectF textBox(QQuickItem *item)
{
    if (!item->inherits("QQuickText")) {
        QRectF first;
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        // A field's padding (its caption's place) is not in the rectangle of its first letter.
        const qreal top = item->property("topPadding").toReal();
        if (first.y() < top - 0.5)
            first.translate(item->property("leftPadding").toReal(), top);
        // A field scrolled along a long text shows only what lies inside it.
        const qreal left = std::max<qreal>(first.x(), 0);
        const qreal width = std::min(item->property("contentWidth").toReal(), item->width() - left);
        return QRectF(left, first.y(), std::max<qreal>(width, 0), first.height());
    }
    return item->boundingRect();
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

/// Where a card that is a control's background (a Pane's) lays out what it holds, in scene
/// coordinates: inside its padding at the left and right. None for a card of its own (a plain
/// rounded rectangle), whose padding is whatever its content keeps.
std::optional<QRectF> paddedArea(QQuickItem *card)
{
    QQuickItem *control = card->parentItem();
    if (!control || !control->inherits("QQuickControl") || control->property("background").value<QQuickItem *>() != card)
        return std::nullopt;
    const qreal left = control->property("leftPadding").toReal();
    const qreal right = control->property("rightPadding").toReal();
    return sceneRect(control).adjusted(left, 0, -right, 0);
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

qreal fontPixels(QQuickItem *item)
{
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

/// Large text needs less contrast: 24 px, or 19 px and bold.
bool isLarge(QQuickItem *item)
{
    const qreal px = fontPixels(item);
    return px >= 24 || (px >= 18.6 && item->property("font").value<QFont>().weight() >= QFont::DemiBold);
}

// Text in the app's own colours (accent, green, red, a context's colour) or on them is read by
// its hue as much as by its lightness: it is held to the floor of large text.
constexpr double tintedFloor = 3.0;

bool isNeutral(QRgb ink)
{
    const QColor c(ink);
    return c.hsvSaturationF() < 0.3 || c.valueF() < 0.25;
}

/// What is drawn under a text, read from the image: the most frequent colour of its box
/// (glyphs cover little of it). Invalid when the box is too small to tell.
QColor groundUnder(const QImage &image, const QRect &box)
{
    const QRect inside = box.intersected(image.rect());
    if (inside.width() * inside.height() < 24)
        return {};
    // Colours are counted in coarse buckets, so a gradient under the text counts as one
    // ground against its glyphs; the ground is the mean of the fullest bucket.
    struct Bucket {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    std::unordered_map<QRgb, Bucket> buckets;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = line[x];
            Bucket &bucket = buckets[(c & 0xf0f0f0u)];
            ++bucket.count;
            bucket.r += qRed(c);
            bucket.g += qGreen(c);
            bucket.b += qBlue(c);
        }
    }
    const Bucket &most = std::max_element(buckets.begin(), buckets.end(), [](const auto &a, const auto &b) {
                             return a.second.count < b.second.count;
                         })->second;
    return QColor(int(most.r / most.count), int(most.g / most.count), int(most.b / most.count));
}

/// The text's colour as it lands on `ground`: its own alpha and every opacity above it.
QColor inkOver(const QColor &declared, qreal opacity, const QColor &ground)
{
    const qreal a = declared.alphaF() * opacity;
    return QColor::fromRgbF(float(declared.redF() * a + ground.redF() * (1 - a)),
                            float(declared.greenF() * a + ground.greenF() * (1 - a)),
                            float(declared.blueF() * a + ground.blueF() * (1 - a)));
}

/// The room the row (a Row or RowLayout) holding `item` could still give it: its free width
/// plus what its other texts are given beyond their widest line. -1 when it is in no row.
qreal roomInRow(QQuickItem *item)
{
    QQuickItem *cell = item;
    QQuickItem *row = item->parentItem();
    while (row && !row->inherits("QQuickRowLayout") && !row->inherits("QQuickRow")) {
        cell = row;
        row = row->parentItem();
    }
    if (!row)
        return -1;
    qreal left = row->width();
    qreal right = 0;
    qreal slack = 0;
    for (QQuickItem *child : row->childItems()) {
        if (!child->isVisible() || child->width() <= 0)
            continue;
        left = std::min(left, child->x());
        right = std::max(right, child->x() + child->width());
        if (child != cell && child->inherits("QQuickText"))
            slack += std::max<qreal>(0, child->width() - child->property("contentWidth").toReal());
    }
    return (right > left ? row->width() - (right - left) : row->width()) + slack;
}

/// The nearest Row or RowLayout above the item; null when it is in none.
QQuickItem *rowHolding(QQuickItem *item)
{
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at->inherits("QQuickRowLayout") || at->inherits("QQuickRow"))
            return at;
    return nullptr;
}

/// The row or grid that lines the item up with its neighbours sideways: the nearest Row,
/// RowLayout, GridLayout, Grid or Flow above it (columns and plain items between are cells).
QQuickItem *rowOf(QQuickItem *item)
{
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickColumnLayout"))
            continue;
        if (at->inherits("QQuickGridLayoutBase") || at->inherits("QQuickRow") || at->inherits("QQuickGrid")
            || at->inherits("QQuickFlow"))
            return at;
    }
    return nullptr;
}

/// The width the layouts holding `row` were given: that of the outermost layout of the chain
/// it sits in (the screen's column), or its own when it is in none.
qreal givenWidth(QQuickItem *row)
{
    QQuickItem *outer = row;
    while (outer->parentItem() && outer->parentItem()->inherits("QQuickLayout"))
        outer = outer->parentItem();
    return outer->width();
}

/// Whether the item draws something a text beside it must leave room for: a text, an image or
/// icon, a shape, a plain filled rectangle (a dot, a swatch), a control.
bool drawsSomething(QQuickItem *item)
{
    if (isText(item) || item->inherits("QQuickImage") || item->inherits("QQuickShape")
        || item->inherits("QQuickCanvasItem") || item->inherits("QQuickAbstractButton"))
        return true;
    return item->inherits("QQuickRectangle") && item->childItems().isEmpty()
        && item->property("color").value<QColor>().alpha() > 0;
}

/// The face that draws `c` in `font`, after Qt's fallbacks.
QString drawingFace(const QFont &font, char32_t c)
{
    static QHash<QString, QString> known;
    const QString key = font.key() + u'/' + QString::number(uint(c));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return known[key] = runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

/// The first emoji of the text that is drawn in a face other than the colour emoji face, as its
/// grey or black outline, with that face; none when every emoji is in colour. Inside a sentence
/// too: the text face holds no emoji, so Qt falls back to the colour face for each.
std::pair<char32_t, QString> outlinedEmoji(QQuickItem *item, const QString &text)
{
    static const QRawFont colourFace = QRawFont::fromFont(QFont(Theme::emojiFamily()));
    const QFont font = item->property("font").value<QFont>();
    for (const char32_t c : text.toUcs4()) {
        if (!Theme::isEmoji(c) || !colourFace.supportsCharacter(c))
            continue;
        if (const QString face = drawingFace(font, c); face != colourFace.familyName())
            return { c, face };
    }
    return { 0, QString() };
}

/// Whether a text breaks over lines it need not: wrapped, or cut, where one line would do.
bool wrapsOrIsCut(QQuickItem *item)
{
    return item->inherits("QQuickText")
        && (item->property("truncated").toBool() || item->property("lineCount").toInt() > 1);
}

/// The part of the scene the clipping boxes that do not scroll leave, and the innermost box.
struct Box {
    QRectF rect { -1e6, -1e6, 2e6, 2e6 };
    QQuickItem *item = nullptr;
    QQuickItem *hides = nullptr; ///< a box of no width or height that leaves nothing below it
    QRectF shownWithout;         ///< what would be shown without that box
};

class Walk {
public:
    Walk(QQuickWindow &window, const QImage &image) : m_window(window), m_image(image) {}

    QStringList run()
    {
        QQuickItem *root = m_window.contentItem();
        const QRectF windowRect(QPointF(0, 0), m_window.size());
        m_windowRect = windowRect;
        // Only clipping items cut a text; what lies beyond the window is a fault of its own.
        const QRectF unclipped(-1e6, -1e6, 2e6, 2e6);
        for (QQuickItem *child : root->childItems()) {
            if (child->inherits("QQuickOverlay"))
                walkOverlay(child, unclipped);
            else
                collect(child, 0, unclipped, 1.0);
        }
        dropHidden();
        checkCutAtSides();
        checkPlacement(windowRect);
        checkControlPlacement();
        checkCutBesideRoom();
        checkClippedByBox();
        checkBrokenWords();
        checkZeroWidth();
        checkEmojiInColour();
        checkOverlaps();
        checkRunTogether();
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

    /// `clip` is the part of the scene the clipping items above leave.
    void collect(QQuickItem *item, int layer, QRectF clip, qreal opacity, Box box = {})
    {
        // A transparent mark (the check of an unchosen entry) still keeps its room.
        if (item->isVisible() && drawsSomething(item))
            m_drawn.push_back({ item, layer, sceneRect(item).intersected(clip) });
        opacity *= item->opacity();
        if (!item->isVisible() || opacity <= 0.01)
            return;
        if (item->inherits("QQuickSwipeDelegate"))
            checkSwipeHasMenu(item);
        // What is drawn later lies over what came before: a (nearly) opaque fill hides the
        // texts under it (a banner over the title).
        if (item->inherits("QQuickRectangle") && opacity > 0.99
            && item->property("color").value<QColor>().alpha() >= 200)
            m_fills.push_back({ item, layer, ++m_order, sceneRect(item).intersected(clip) });
        if (isText(item)) {
            const QString text = item->property("text").toString();
            if (!text.trimmed().isEmpty()) {
                // A Text that clips itself is its own box.
                if (item->clip() && item->inherits("QQuickText"))
                    box = { box.rect.intersected(sceneRect(item)), item };
                ShownText t { item, text, item->mapRectToScene(textBox(item)), {}, {}, box.item, layer, opacity, ++m_order };
                t.visible = t.box.intersected(clip);
                t.boxed = t.box.intersected(box.rect);
                // One laid out with no width is told as such.
                if (item->width() >= 1 || item->implicitWidth() < 1)
                    judge(t);
                if (box.hides) {
                    t.clipper = box.hides;
                    t.visible = QRectF(t.box.topLeft(), QSizeF(1, 1)).intersected(box.shownWithout);
                    if (t.box.intersects(box.shownWithout) && t.box.intersects(m_windowRect))
                        m_hiddenByBox.push_back(t);
                } else if (item->inherits("QQuickText") && item->width() < 1 && item->implicitWidth() >= 1) {
                    // Nothing of it is drawn: where it stands is what a dimmer or popup covers.
                    t.visible = QRectF(sceneRect(item).topLeft(), QSizeF(1, std::max<qreal>(1, item->height())))
                                    .intersected(clip);
                    if (t.visible.intersects(m_windowRect))
                        m_zeroWidth.push_back(t);
                } else if (t.visible.intersects(m_windowRect)) {
                    m_texts.push_back(t);
                }
            }
        }
        if (isControl(item)) {
            ShownText c { item, controlName(item), sceneRect(item), {}, {}, nullptr, layer, opacity, ++m_order };
            c.visible = c.box.intersected(clip);
            judge(c);
            // One scrolled out of its list is not shown by design (one pushed out is judged).
            if (!c.visible.isEmpty())
                m_controls.push_back(c);
        }
        const QRectF before = clip;
        if (item->clip())
            clip = clip.intersected(sceneRect(item));
        // A list or strip, and the boxes around it, cut what is scrolled out of it by design.
        if (item->inherits("QQuickFlickable")) {
            box = { .hides = box.hides, .shownWithout = box.shownWithout };
        } else if (item->clip() && !isText(item)) {
            box.rect = box.rect.intersected(sceneRect(item));
            box.item = item;
            if (clip.isEmpty() && !before.isEmpty() && !box.hides) {
                box.hides = item;
                box.shownWithout = before;
            }
        }
        if (clip.isEmpty() && !box.hides)
            return;
        QList<QQuickItem *> children = walkedChildItems(item);
        std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *child : children)
            collect(child, layer, clip, opacity, box);
    }

    /// Keeps a text or control for the judgement of its whole rectangle, drawn or not; where it
    /// would be drawn is what a dimmer or popup covers.
    void judge(ShownText shown)
    {
        if (shown.visible.isEmpty())
            shown.visible = shown.box;
        m_judged.push_back(shown);
    }

    /// Whether the item, or an item holding it or held by it, was told pushed out.
    bool toldAtSides(QQuickItem *item) const
    {
        return std::any_of(m_toldAtSides.begin(), m_toldAtSides.end(), [&](QQuickItem *other) {
            return other == item || other->isAncestorOf(item) || item->isAncestorOf(other);
        });
    }

    /// A text or control cut by the window or a clipping item at a side it is not scrolled
    /// along: a button pushed past a list's side, a switch beyond a clipping card, a title
    /// row's button beyond the window in a screen area that clips. Scrolled out of a list along
    /// the way it scrolls, it is not shown by design. The outermost of a control and what it
    /// holds alone is named.
    void checkCutAtSides()
    {
        for (const ShownText &t : m_judged) {
            if (toldAtSides(t.item))
                continue;
            const std::optional<SideCut> cut = cutAtSides(t.item, t.box, m_windowRect);
            if (!cut)
                continue;
            m_toldAtSides.push_back(t.item);
            m_toldOutside.push_back(t.item);
            if (!cut->by) {
                m_problems << QStringLiteral("outside the window: %1").arg(describe(t));
                continue;
            }
            const qreal whole = cut->sideways ? t.box.width() : t.box.height();
            const QString shows = cut->shown.isEmpty()
                ? QStringLiteral("nothing")
                : QString::number(qRound(cut->sideways ? cut->shown.width() : cut->shown.height()));
            m_problems << QStringLiteral("cut by a clipping box %1 (shows %2 of %3 px): %4")
                              .arg(pathOf(cut->by), shows)
                              .arg(qRound(whole))
                              .arg(describe(t));
        }
    }

    /// A value laid out with no width shows nothing: a picker's choice squeezed out beside its
    /// label. Told with the label it stands beside.
    void checkZeroWidth()
    {
        for (const ShownText &t : m_zeroWidth)
            m_problems << QStringLiteral("zero width: \"%1\" at %2 shows nothing%3")
                              .arg(t.text.simplified(), pathOf(t.item), besideLabel(t.item));
    }

    /// " beside \"Label\"": the nearest other text of the rows holding the item; empty when none.
    static QString besideLabel(QQuickItem *item)
    {
        const std::function<QString(QQuickItem *)> firstText = [&](QQuickItem *at) -> QString {
            for (QQuickItem *child : at->childItems()) {
                if (!child->isVisible() || child == item)
                    continue;
                if (isText(child) && child->width() >= 1 && !child->property("text").toString().trimmed().isEmpty())
                    return child->property("text").toString().simplified();
                if (const QString found = firstText(child); !found.isEmpty())
                    return found;
            }
            return {};
        };
        for (QQuickItem *row = rowHolding(item); row; row = rowHolding(row))
            if (const QString label = firstText(row); !label.isEmpty())
                return QStringLiteral(" beside \"%1\"").arg(label);
        return {};
    }

    /// A text cut off by a box that clips it (a fixed-width item with `clip`), with no ellipsis
    /// to tell the user: lists and strips that scroll are left out, they clip by design.
    void checkClippedByBox()
    {
        for (const ShownText &t : m_hiddenByBox) {
            if (!toldAtSides(t.item))
                m_problems << QStringLiteral("cut by a clipping box %1 (shows nothing of %2 px): %3")
                                  .arg(pathOf(t.clipper))
                                  .arg(qRound(t.box.width()))
                                  .arg(describe(t));
        }
        for (const ShownText &t : m_texts) {
            if (!t.clipper || t.boxed.isEmpty() || toldAtSides(t.item))
                continue;
            const qreal sideways = t.box.width() - t.boxed.width();
            const qreal upright = t.box.height() - t.boxed.height();
            if (sideways <= edgeSlack && upright <= edgeSlack)
                continue;
            m_problems << QStringLiteral("cut by a clipping box %1 (shows %2 of %3 px): %4")
                              .arg(pathOf(t.clipper))
                              .arg(qRound(sideways > edgeSlack ? t.boxed.width() : t.boxed.height()))
                              .arg(qRound(sideways > edgeSlack ? t.box.width() : t.box.height()))
                              .arg(describe(t));
        }
    }

    /// A wrapped text whose line ends inside a word ("Категор" over "ия"): the word was wider
    /// than the text was given. The lines are laid out again as the item lays them out.
    void checkBrokenWords()
    {
        for (const ShownText &t : m_texts) {
            if (!t.item->inherits("QQuickText") || t.item->property("lineCount").toInt() < 2)
                continue;
            const int format = t.item->property("textFormat").toInt();
            if (format == Qt::RichText || format == 3 /* StyledText */
                || (format == Qt::AutoText && Qt::mightBeRichText(t.text)))
                continue;
            const qreal width = t.item->width() - t.item->property("leftPadding").toReal()
                - t.item->property("rightPadding").toReal();
            QTextOption option;
            option.setWrapMode(QTextOption::WrapMode(t.item->property("wrapMode").toInt()));
            QString text = t.text;
            text.replace(u'\n', QChar::LineSeparator);
            QTextLayout layout(text, t.item->property("font").value<QFont>());
            layout.setTextOption(option);
            layout.beginLayout();
            const int shown = t.item->property("lineCount").toInt();
            QString broken;
            for (int n = 0; n < shown; ++n) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(width);
                const int end = line.textStart() + line.textLength();
                if (broken.isEmpty() && end > 0 && end < text.size() && text[end - 1].isLetterOrNumber()
                    && text[end].isLetterOrNumber()) {
                    qsizetype from = end;
                    while (from > 0 && text[from - 1].isLetterOrNumber())
                        --from;
                    qsizetype to = end;
                    while (to < text.size() && text[to].isLetterOrNumber())
                        ++to;
                    broken = text.mid(from, end - from) + u'|' + text.mid(end, to - end);
                }
            }
            layout.endLayout();
            if (!broken.isEmpty())
                m_problems << QStringLiteral("word broken inside (%1) while %2 px wide: %3")
                                  .arg(broken)
                                  .arg(qRound(width))
                                  .arg(describe(t));
        }
    }

    /// Texts under a dimmer or under a popup drawn over them are not what the user reads.
    void dropHidden()
    {
        const auto hidden = [&](const ShownText &t) {
            if (t.layer < m_dimmedBelow)
                return true;
            const bool underFill = std::any_of(m_fills.begin(), m_fills.end(), [&](const Fill &fill) {
                return fill.layer == t.layer && fill.order > t.order && fill.visible.contains(t.visible.center())
                    && !fill.item->isAncestorOf(t.item) && !t.item->isAncestorOf(fill.item);
            });
            if (underFill)
                return true;
            return std::any_of(m_covers.begin(), m_covers.end(), [&](const auto &cover) {
                return cover.first > t.layer && cover.second.intersects(t.visible);
            });
        };
        std::erase_if(m_texts, hidden);
        std::erase_if(m_controls, hidden);
        std::erase_if(m_zeroWidth, hidden);
        std::erase_if(m_hiddenByBox, hidden);
        std::erase_if(m_judged, hidden);
    }

    void checkPlacement(const QRectF &windowRect)
    {
        const QRectF inWindow = windowRect.adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack);
        for (const ShownText &t : m_texts) {
            if (toldAtSides(t.item))
                continue;
            if (!inWindow.contains(t.visible) && !scrollsSideways(t.item)) {
                m_problems << QStringLiteral("outside the window: %1").arg(describe(t));
                m_toldOutside.push_back(t.item);
                continue;
            }
            if (QQuickItem *card = cardOf(t.item)) {
                const QRectF cardRect = sceneRect(card);
                // A chip scrolled past its strip's side is judged by the part the strip shows.
                const QRectF judged = scrollsSideways(t.item) ? t.visible : t.box;
                if (!cardRect.adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack).contains(judged)) {
                    m_problems << QStringLiteral("outside its card %1: %2").arg(pathOf(card), describe(t));
                    m_toldOutside.push_back(t.item);
                } else if (const std::optional<QRectF> inside = paddedArea(card);
                           inside && !scrollsSideways(t.item)
                           && (judged.left() < inside->left() - edgeSlack || judged.right() > inside->right() + edgeSlack)) {
                    // Pushed into the padding by a row too wide for the card: it reads as
                    // spilling over the side, up against the edge.
                    m_problems << QStringLiteral("in its card's padding %1: %2").arg(pathOf(card), describe(t));
                }
            }
            // Edges: a text a finger's width from the side of the screen is out of its margins,
            // unless it scrolls sideways with a strip (chips).
            if ((t.visible.left() < edgeMargin || t.visible.right() > windowRect.right() - edgeMargin)
                && !scrollsSideways(t.item))
                m_problems << QStringLiteral("at the window's edge: %1").arg(describe(t));
            if (wrapsOrIsCut(t.item)) {
                // Its one line needs the unwrapped width; a multi-line text (a description)
                // wraps by design when that is more than the row could ever give.
                const qreal needed = t.item->implicitWidth() - t.item->width();
                const qreal room = roomInRow(t.item);
                if (needed > 0.5 && room >= needed && m_toldCut.insert(t.item).second)
                    m_problems << QStringLiteral("%1 while its row has %2 px to spare (needs %3): %4")
                                      .arg(t.item->property("truncated").toBool() ? QStringLiteral("cut")
                                                                                  : QStringLiteral("wrapped"))
                                      .arg(qRound(room))
                                      .arg(qRound(needed))
                                      .arg(describe(t));
            }
        }
    }

    /// Controls as texts: none beyond the window or out of the card it sits on. A control
    /// told once is told for what it holds too (a button and its icon, its text): the
    /// outermost alone is named.
    void checkControlPlacement()
    {
        const QRectF inWindow = m_windowRect.adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack);
        for (const ShownText &c : m_controls) {
            if (scrollsSideways(c.item))
                continue;
            const bool told = std::any_of(m_toldOutside.begin(), m_toldOutside.end(), [&](QQuickItem *other) {
                return other == c.item || other->isAncestorOf(c.item) || c.item->isAncestorOf(other);
            });
            if (told)
                continue;
            if (!inWindow.contains(c.visible)) {
                m_problems << QStringLiteral("outside the window: %1").arg(describe(c));
                m_toldOutside.push_back(c.item);
            } else if (QQuickItem *card = cardOf(c.item);
                       card && !sceneRect(card).adjusted(-edgeSlack, -edgeSlack, edgeSlack, edgeSlack).contains(c.box)) {
                m_problems << QStringLiteral("outside its card %1: %2").arg(pathOf(card), describe(c));
                m_toldOutside.push_back(c.item);
            }
        }
    }

    /// A text cut short while the room it lacks lies free beside it on its line: a box or row
    /// narrower than the card or window it sits in, a spacer next to it, a menu narrower than the
    /// window. Free is what no other drawn item of its layer takes, up to the card's side (the
    /// window's, less its margin, for a text on no card or in a popup that could grow).
    void checkCutBesideRoom()
    {
        for (const ShownText &t : m_texts) {
            if (!t.item->inherits("QQuickText") || !t.item->property("truncated").toBool() || scrollsSideways(t.item)
                || m_toldCut.contains(t.item))
                continue;
            const qreal needed = t.item->property("implicitWidth").toReal() - t.box.width();
            if (needed <= 0.5)
                continue;
            // A menu or popup keeps twice the margin from the window's sides.
            const qreal margin = t.layer > 0 ? 2 * edgeMargin : edgeMargin;
            QRectF bounds = m_windowRect.adjusted(margin, 0, -margin, 0);
            if (QQuickItem *card = cardOf(t.item))
                bounds = sceneRect(card).adjusted(edgeMargin, 0, -edgeMargin, 0);
            // Beside the text itself (a spacer, a fixed box), and beside the row holding it: a
            // row capped narrower than its card would widen with the text.
            // The item's own width counts as taken: a text cut on its last line may draw its
            // longest line narrower than the item.
            const QRectF own = sceneRect(t.item);
            const QRectF box(std::min(own.left(), t.box.left()), t.box.top(),
                             std::max(own.right(), t.box.right()) - std::min(own.left(), t.box.left()), t.box.height());
            // In a row the text's cell is what the row places: its neighbours beside the
            // whole cell (a badge beside a name and its e-mail) bound it.
            QRectF band = box;
            QQuickItem *row = rowHolding(t.item);
            if (row) {
                QQuickItem *cell = t.item;
                while (cell->parentItem() != row)
                    cell = cell->parentItem();
                const QRectF cellRect = sceneRect(cell);
                band = QRectF(box.left(), cellRect.top(), box.width(), cellRect.height());
            }
            // What stands in the text's own line bounds it too: an amount at the top of a cell
            // taller than the text misses the middle of the cell's band.
            qreal free = std::min(freeBeside(t.item, band, t.layer, bounds), freeBeside(t.item, box, t.layer, bounds));
            if (row)
                free = std::max(free, freeBeside(row, sceneRect(row).intersected(band.adjusted(-1e6, 0, 1e6, 0)), t.layer, bounds));
            // A text wrapped over its lines and cut on the last needs room for all it lacks.
            const bool wrapped = t.item->property("lineCount").toInt() > 1;
            if (free >= (wrapped ? needed : std::min(needed, minimumUsefulRoom)))
                m_problems << QStringLiteral("cut beside %1 px of free room (needs %2): %3")
                                  .arg(qRound(free))
                                  .arg(qRound(needed))
                                  .arg(describe(t));
        }
    }

    void checkEmojiInColour()
    {
        for (const ShownText &t : m_texts)
            if (const auto [emoji, face] = outlinedEmoji(t.item, t.text); emoji != 0)
                m_problems << QStringLiteral("emoji %1 drawn as an outline of %2: %3")
                                  .arg(QString::fromUcs4(&emoji, 1), face, describe(t));
    }

    /// The room no other drawn item of the layer takes on the line of `box` (of `item`) up to the
    /// sides of `bounds`, to its left and its right together.
    qreal freeBeside(QQuickItem *item, const QRectF &box, int layer, const QRectF &bounds) const
    {
        qreal left = bounds.left();
        qreal right = bounds.right();
        const QRectF line = box.adjusted(0, box.height() / 4, 0, -box.height() / 4);
        for (const DrawnItem &d : m_drawn) {
            if (d.layer != layer || d.item == item || d.item->isAncestorOf(item) || item->isAncestorOf(d.item)
                || d.visible.isEmpty())
                continue;
            if (d.visible.top() >= line.bottom() || d.visible.bottom() <= line.top())
                continue;
            // A background the text lies on is no neighbour.
            if (d.visible.contains(box.center()))
                continue;
            if (d.visible.left() >= box.right() - edgeSlack)
                right = std::min(right, d.visible.left());
            else if (d.visible.right() <= box.left() + edgeSlack)
                left = std::max(left, d.visible.right());
        }
        // Up to a row's usual spacing on each side is the gap between neighbours, not room.
        return std::max<qreal>(0, box.left() - left - usualSpacing) + std::max<qreal>(0, right - box.right() - usualSpacing);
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

    /// Texts of one row or grid drawn (nearly) against each other read as one: the day numbers
    /// of a squeezed calendar ("1011"). One line per row, with how wide it was laid out.
    void checkRunTogether()
    {
        std::vector<std::pair<QQuickItem *, std::vector<const ShownText *>>> rows;
        for (const ShownText &t : m_texts) {
            QQuickItem *row = rowOf(t.item);
            if (!row)
                continue;
            auto at = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == row; });
            if (at == rows.end())
                at = rows.insert(rows.end(), { row, {} });
            at->second.push_back(&t);
        }
        for (const auto &[row, texts] : rows) {
            QStringList pairs;
            for (size_t i = 0; i < texts.size(); ++i) {
                for (size_t j = i + 1; j < texts.size(); ++j) {
                    const QRectF &a = texts[i]->visible;
                    const QRectF &b = texts[j]->visible;
                    if (texts[i]->layer != texts[j]->layer)
                        continue;
                    const qreal sameLine = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                    if (sameLine < std::min(a.height(), b.height()) / 2)
                        continue;
                    const QRectF both = a.intersected(b);
                    if (both.width() > overlapSlack && both.height() > overlapSlack)
                        continue; // an overlap, told as such
                    const qreal gap = std::max(b.left() - a.right(), a.left() - b.right());
                    if (gap < runTogetherGap * std::min(fontPixels(texts[i]->item), fontPixels(texts[j]->item)))
                        pairs << QStringLiteral("%1 and %2").arg(describe(*texts[i]), describe(*texts[j]));
                }
            }
            if (pairs.isEmpty())
                continue;
            const qreal given = givenWidth(row);
            const QString squeezed = row->width() < squeezedShare * given
                ? QStringLiteral(" (laid out %1 px wide of the %2 px its layouts are given)")
                      .arg(qRound(row->width()))
                      .arg(qRound(given))
                : QString();
            m_problems << QStringLiteral("run together in %1%2: %3%4")
                              .arg(pathOf(row), squeezed, pairs.first(),
                                   pairs.size() > 1 ? QStringLiteral(", and %1 more").arg(pairs.size() - 1) : QString());
        }
    }

    void checkContrast()
    {
        for (const ShownText &t : m_texts) {
            // A switched-off control and the prompt of an empty field may be faint.
            if (!t.item->isEnabled() || typeName(t.item).contains(QLatin1String("Placeholder")))
                continue;
            // An emoji brings its own colours.
            if (std::none_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                continue;
            const QColor ground = groundUnder(m_image, t.visible.toAlignedRect());
            if (!ground.isValid())
                continue;
            const QColor ink = inkOver(t.item->property("color").value<QColor>(), t.opacity, ground);
            const double measured = contrast(luminance(ink.rgb()), luminance(ground.rgb()));
            const double floor = !isNeutral(ink.rgb()) || !isNeutral(ground.rgb()) ? tintedFloor
                : isLarge(t.item)                                                   ? 3.0
                                                                                    : 4.5;
            if (measured < floor)
                m_problems << QStringLiteral("contrast %1:1 (needs %2:1), %3 on %4: %5")
                                  .arg(measured, 0, 'f', 2)
                                  .arg(floor, 0, 'f', 1)
                                  .arg(ink.name(), ground.name(), describe(t));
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
    std::vector<ShownText> m_controls; ///< visible controls that are no texts, named as in messages
    std::vector<QQuickItem *> m_toldOutside; ///< texts and controls told beyond the window or their card
    std::vector<ShownText> m_judged; ///< every text and control, drawn or cut away, by its own rectangle
    std::vector<QQuickItem *> m_toldAtSides; ///< texts and controls told pushed out of the window or a box
    std::vector<ShownText> m_zeroWidth; ///< texts laid out with no width
    std::vector<ShownText> m_hiddenByBox; ///< texts a box of no width or height leaves nothing of
    std::vector<std::pair<int, QRectF>> m_covers;
    std::vector<Fill> m_fills;
    std::vector<DrawnItem> m_drawn;
    std::set<QQuickItem *> m_toldCut; ///< texts already told as cut while their row has room
    int m_order = 0;
    QRectF m_windowRect;
    int m_dimmedBelow = 0;
    QStringList m_problems;
};

/// The text as a Text item lays it out at its width: the offsets at which its lines start, and
/// how many of its characters show (fewer than all when it is cut).
struct LaidOutText {
    QList<qsizetype> lineStarts;
    qsizetype shown = 0;
};

LaidOutText layOut(QQuickItem *item, const QString &text)
{
    QFont font = item->property("font").value<QFont>();
    // A text that shrinks to fit and is still cut is drawn at its smallest size.
    if (item->property("fontSizeMode").toInt() != 0)
        font.setPixelSize(item->property("minimumPixelSize").toInt());
    const qreal width = item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
    const int wrap = item->property("wrapMode").toInt();
    const int maxLines = item->property("maximumLineCount").toInt();
    const bool elided = item->property("truncated").toBool();
    LaidOutText out;
    QTextLayout layout(text, font);
    QTextOption option;
    // Text's wrap modes: NoWrap 0, WordWrap 1, WrapAnywhere 3, Wrap 4, as QTextOption's.
    option.setWrapMode(QTextOption::WrapMode(wrap));
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap == 0 ? 1e9 : width);
        out.lineStarts << line.textStart();
        if (out.lineStarts.size() == maxLines)
            break;
    }
    layout.endLayout();
    out.shown = text.size();
    if (elided && !out.lineStarts.isEmpty()) {
        // The last line shown holds what fits of the rest, then "…".
        const qsizetype last = out.lineStarts.last();
        const QString rest = QFontMetricsF(font).elidedText(text.mid(last), Qt::ElideRight, width);
        out.shown = last + rest.size() - (rest.endsWith(QChar(0x2026)) ? 1 : 0);
    }
    return out;
}

bool insideWord(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isLetterOrNumber() && text.at(at).isLetterOrNumber();
}

/// Whether a cut at `at` falls between two characters written together: inside a word, or
/// between a word and the bracket or sign it stands with ("(|число)", "12|%").
bool insideJoinedCharacters(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size() && !text.at(at - 1).isSpace() && !text.at(at).isSpace();
}

/// An amount as the screens write it: "12 500 ₽", "1 234,50 ₽".
const QRegularExpression &amountPattern()
{
    static const QRegularExpression amount(QStringLiteral("\\d[\\d\\x{00A0}\\x{202F} ]*(,\\d+)?[\\x{00A0} ]?₽"));
    return amount;
}

/// The amounts of a text ("12 500 ₽"), each as far as its phrase runs: on to what is written
/// after it without a space ("₽/день"), and to the brackets it stands in ("(12 ₽ ост.)").
QList<std::pair<qsizetype, qsizetype>> amountPhrases(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> phrases;
    for (auto match = amountPattern().globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        qsizetype from = m.capturedStart();
        qsizetype to = m.capturedEnd();
        while (to < text.size() && !text.at(to).isSpace())
            ++to;
        const qsizetype open = text.lastIndexOf(u'(', from);
        const qsizetype close = text.indexOf(u')', m.capturedEnd());
        if (open >= 0 && close >= 0 && text.indexOf(u')', open) >= m.capturedEnd()) {
            from = open;
            to = std::max(to, close + 1);
        }
        phrases << std::pair { from, to };
    }
    return phrases;
}

/// A form row's value put under its label while the label, on two lines broken between
/// words, leaves it the room beside it.
void collectValueUnderLabel(QQuickItem *row, QStringList &cuts)
{
    QList<QQuickItem *> texts;
    for (QQuickItem *child : row->childItems())
        if (child->inherits("QQuickText") && child->isVisible() && !child->property("text").toString().isEmpty())
            texts << child;
    if (texts.size() != 2)
        return;
    QQuickItem *label = texts.at(0);
    QQuickItem *value = texts.at(1);
    if (sceneRect(value).top() < sceneRect(label).bottom() - 1)
        return;
    const QString valueText = value->property("text").toString();
    const qreal valueWidth = QFontMetricsF(value->property("font").value<QFont>()).horizontalAdvance(valueText);
    const qreal room = row->width() - 12 - valueWidth;
    const QList<qreal> lines = TextWidths::lineWidths(label->property("text").toString(), label->property("font").value<QFont>(), room);
    if (room > 0 && lines.size() <= 2 && std::all_of(lines.begin(), lines.end(), [&](qreal w) { return w <= room; }))
        cuts << QStringLiteral("under its label while the label leaves it room on two lines: \"%1\" under \"%2\" at %3")
                    .arg(valueText, label->property("text").toString(), pathOf(row));
}

/// A sheet's title broken on to a second line between its buttons while it fits whole on a
/// line of its own across the sheet.
void collectTitleBetweenButtons(QQuickItem *title, const LaidOutText &laid, QStringList &cuts)
{
    const QString text = title->property("text").toString();
    const qreal oneLine = QFontMetricsF(title->property("font").value<QFont>()).horizontalAdvance(text);
    QQuickItem *bar = title->parentItem();
    if (laid.lineStarts.size() > 1 && bar && oneLine <= bar->width() - 32)
        cuts << QStringLiteral("title on %1 lines between the buttons: \"%2\" at %3")
                    .arg(laid.lineStarts.size())
                    .arg(text, pathOf(title));
}

void collectTextCuts(QQuickItem *item, const QRectF &window, QStringList &cuts)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (typeName(item) == QLatin1String("FormRow") && window.intersects(sceneRect(item)))
        collectValueUnderLabel(item, cuts);
    if (item->inherits("QQuickText") && !scrollsSideways(item)
        && window.intersects(sceneRect(item))) {
        const QString text = item->property("text").toString();
        // A text that shrinks to fit and is whole is laid out at a size it does not tell.
        const bool fitted = item->property("fontSizeMode").toInt() != 0 && !item->property("truncated").toBool();
        // Marked-up text is laid out from other characters than its own.
        if (!text.isEmpty() && !fitted && !text.contains(u'<')) {
            const LaidOutText laid = layOut(item, text);
            ShownText shown { item, text, sceneRect(item) };
            QString amountCut;
            for (auto match = amountPattern().globalMatch(text); match.hasNext() && amountCut.isEmpty();) {
                const auto m = match.next();
                if (m.capturedEnd() > laid.shown)
                    amountCut = m.captured();
            }
            const QString hidden = text.mid(laid.shown);
            // What the user loses, the worst first: an amount, a number, what the text says at all,
            // a word.
            if (!amountCut.isEmpty())
                cuts << QStringLiteral("amount cut: \"%1\" shown as \"%2…\" at %3")
                            .arg(amountCut, text.left(laid.shown), pathOf(item));
            else if (std::any_of(hidden.begin(), hidden.end(), [](QChar c) { return c.isDigit(); }))
                cuts << QStringLiteral("number cut: %1 shown as \"%2…\"").arg(describe(shown), text.left(laid.shown));
            else if (laid.shown == 0 && !text.trimmed().isEmpty())
                cuts << QStringLiteral("cut to nothing: %1").arg(describe(shown));
            else if (insideJoinedCharacters(text, laid.shown))
                cuts << QStringLiteral("cut inside a word: %1 shown as \"%2…\"").arg(describe(shown), text.left(laid.shown));
            const auto phrases = amountPhrases(text);
            for (qsizetype start : laid.lineStarts) {
                if (start >= laid.shown)
                    continue;
                const QString where = text.mid(std::max<qsizetype>(0, start - 8), std::min<qsizetype>(start, 8))
                    + QLatin1Char('|') + text.mid(start, 8);
                if (insideWord(text, start))
                    cuts << QStringLiteral("broken inside a word at \"%1\": %2").arg(where, describe(shown));
                else if (std::any_of(phrases.begin(), phrases.end(), [&](auto p) { return p.first < start && start < p.second; }))
                    cuts << QStringLiteral("amount broken on to its next line at \"%1\": %2").arg(where, describe(shown));
            }
            if (item->objectName() == QLatin1String("sheetTitle"))
                collectTitleBetweenButtons(item, laid, cuts);
        }
    }
    for (QQuickItem *child : walkedChildItems(item))
        collectTextCuts(child, window, cuts);
}

} // namespace

QStringList textCuts(QQuickWindow &window)
{
    QStringList cuts;
    collectTextCuts(window.contentItem(), QRectF(QPointF(0, 0), window.size()), cuts);
    return cuts;
}

QStringList layoutProblems(QQuickWindow &window, const QImage &image)
{
    return Walk(window, image).run();
}

double contrastRatio(const QColor &a, const QColor &b)
{
    return contrast(luminance(a.rgb()), luminance(b.rgb()));
}

QList<QQuickItem *> walkedChildItems(QQuickItem *item)
{
    return item->inherits("QQuickWebEngineView") ? QList<QQuickItem *>() : item->childItems();
}

} // namespace tarvelo::test
