#pragma once

#include <QProxyStyle>

namespace velmora
{

// The application's style (the one asked for with -style, or the desktop's) with two changes
// that spare the start, and look the same:
// - the menu bar's overflow arrow, which every menu bar asks for when it is made and which is
//   hardly ever shown, is read from its image file only when it is first drawn. Reading it at
//   once loads every image plugin before the first page is painted.
// - Fusion's tall vertical scroll bars are drawn in bands of a few lines. Qt's painter hands
//   every gradient fill of 96 lines or more to its thread pool and waits for it, which cost the
//   page's scroll bar 1 to 2 ms of the first paint; in bands each fill stays on this thread.
class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

} // namespace velmora
