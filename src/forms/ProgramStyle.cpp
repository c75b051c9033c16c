#include "ProgramStyle.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace velmora
{

namespace
{
// Takes the style's icon the first time it is drawn or measured.
class LazyIconEngine : public QIconEngine
{
public:
    LazyIconEngine(const QStyle* style, QStyle::StandardPixmap icon) : m_style(style), m_icon(icon)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new LazyIconEngine(m_style, m_icon); }

private:
    const QIcon& icon()
    {
        if (!m_taken) {
            m_taken = true;
            if (m_style)
                m_real = m_style->standardIcon(m_icon);
        }
        return m_real;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_icon;
    bool m_taken = false;
    QIcon m_real;
};
} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LazyIconEngine(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    // Below the line count at which the painter shares a fill out.
    constexpr int kBand = 64;
    const QRect area = option->rect;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Fusion alone was checked to look the same in bands (within 4 of 255, from composing each
    // band over the page); a fractional scale or a scaled painter would seam.
    const bool banded =
        control == CC_ScrollBar && !(option->state & State_Horizontal) && area.height() > kBand &&
        ratio == std::floor(ratio) &&
        painter->deviceTransform().type() <= QTransform::TxTranslate &&
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    if (!banded) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole into an image of its own, as the style clips to its own parts.
    for (int top = area.top(); top <= area.bottom(); top += kBand) {
        const QRect band(area.left(), top, area.width(), std::min(kBand, area.bottom() + 1 - top));
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter part(&image);
            part.translate(-band.topLeft());
            part.setRenderHints(painter->renderHints());
            part.setFont(painter->font());
            part.setPen(painter->pen());
            part.setBrush(painter->brush());
            QProxyStyle::drawComplexControl(control, option, &part, widget);
        }
        painter->drawImage(band.topLeft(), image);
    }
}

} // namespace velmora
