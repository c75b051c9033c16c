/*
 * Converts between twips and pixels with the primary screen's horizontal logical DPI, which serves
 * for heights as well as widths.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velmora
{

namespace
{
double dpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen 96 applies: 4635 twips then make 309 pixels, and 309 pixels make 4635
    // twips.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
} // namespace

int twips(int value)
{
    return int(std::lround(value * dpi() / 1440.0));
}

int toTwips(int pixels)
{
    return int(std::lround(pixels * 1440.0 / dpi()));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

} // namespace velmora
