/*
 * Puts off loading the two tool bar extension icons until something first needs them. The style
 * hands out an icon whose engine remembers only the base style and the icon wanted; the first call
 * to paint, measure or test it fetches the real icon, and later calls reuse that. Other standard
 * icons are passed straight to the proxied style.
 */
#include "LazyIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyle>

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
    // The copy starts without the real icon and fetches its own on first use.
    QIconEngine* clone() const override { return new LazyIconEngine(m_style, m_icon); }

private:
    const QIcon& icon()
    {
        // Marked as taken before the style is checked, so there is one attempt only. If the style
        // has been destroyed by then, the icon stays null and nothing is drawn.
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

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const
{
    // The engine is given the base style, not this one: asking this style again would return
    // another lazy icon, without end. The option and widget are not kept, since they may be gone
    // by the time the icon is fetched.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LazyIconEngine(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace velmora
