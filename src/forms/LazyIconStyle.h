#pragma once

#include <QProxyStyle>

namespace velmora
{

// The application's style (the one asked for with -style, or the desktop's) with one change:
// the menu bar's overflow arrow, which every menu bar asks for when it is made and which is
// hardly ever shown, is read from its image file only when it is first drawn. Reading it at
// once loads every image plugin before the first page is painted.
class LazyIconStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};

} // namespace velmora
