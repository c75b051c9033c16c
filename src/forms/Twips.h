#pragma once

#include <QRect>

class QWidget;

namespace velmora
{

// Sizes and places are given in twips (1/1440 inch): pixels = twips x logical DPI / 1440.
int twips(int value);
int toTwips(int pixels);
QRect twipsRect(int left, int top, int width, int height);
// Places a widget (relative to its parent) and sizes it, all in twips.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

} // namespace velmora
