/*
 * Asks the image provider for icons by an id made of a symbol name, a slash and eight hex digits,
 * and inspects the image returned.
 */
#include "ui/theme/SymbolImageProvider.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(SymbolImageProvider, DrawsTheIconInTheRequestedColour)
{
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("plus.circle.fill/ffe11d48"), &size, QSize(40, 40));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(size, QSize(40, 40));
    // The filled circle's centre area carries the colour; the corners stay transparent.
    bool foundColour = false;
    for (int y = 0; y < 40 && !foundColour; ++y)
        for (int x = 0; x < 40 && !foundColour; ++x) {
            // The id's digits read alpha first: ff, then e1, 1d and 48 for red, green and blue.
            // Requiring alpha 255 passes over partly transparent edge pixels.
            const QColor pixel = image.pixelColor(x, y);
            foundColour = pixel.alpha() == 255 && pixel.red() == 0xE1 && pixel.green() == 0x1D && pixel.blue() == 0x48;
        }
    EXPECT_TRUE(foundColour);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(SymbolImageProvider, UnknownNameIsAnEmptyImage)
{
    SymbolImageProvider provider;
    QSize size;
    // QSize() is an invalid size, so no particular size is requested here.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("no.such.symbol/ff000000"), &size, QSize()).isNull());
}

} // namespace
} // namespace tarvelo
