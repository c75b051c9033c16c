#include "DataControlBar.h"

#include "DataControl.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPolygonF>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace velmora
{

namespace
{
// An arrow of the bar, |◀ ◀ ▶ or ▶|, drawn as the glyphs look rather than written: no face of
// the control font has the triangles, and finding one that has (fontconfig's search through
// every font) held up the first page some 2 ms.
class ArrowButton : public QToolButton
{
public:
    enum Arrow { First, Previous, Next, Last };
    ArrowButton(Arrow arrow, QWidget* parent) : QToolButton(parent), m_arrow(arrow) {}

    QSize sizeHint() const override
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const int line = fontMetrics().height();
        return style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(line, line), this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        // Placed as the text of a line would be: a bar of one pixel fills the line above its
        // descent, two pixels before or after a triangle nine tenths as tall, centred on it.
        const QFontMetrics metrics = fontMetrics();
        const int height = metrics.ascent();
        const int width = height * 9 / 10;
        const bool bar = m_arrow == First || m_arrow == Last;
        const int inked = width + (bar ? 3 : 0);
        QPoint at((rect().width() - inked) / 2,
                  (rect().height() - metrics.height()) / 2 + metrics.height() - height);
        if (option.state & (QStyle::State_Sunken | QStyle::State_On))
            at += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        const QColor ink = option.palette.color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                                QPalette::ButtonText);
        const bool left = m_arrow == First || m_arrow == Previous;
        const int triangle = at.x() + (m_arrow == First ? 3 : 0);
        if (bar)
            painter.fillRect(
                QRect(m_arrow == First ? at.x() + 1 : at.x() + width + 1, at.y(), 1, height), ink);
        QPolygonF shape;
        const qreal top = at.y() + (height - width) / 2.0;
        const qreal bottom = top + width;
        const qreal base = left ? triangle + width : triangle;
        const qreal tip = left ? triangle : triangle + width;
        shape << QPointF(base, top) << QPointF(tip, (top + bottom) / 2) << QPointF(base, bottom);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPolygon(shape);
    }

private:
    Arrow m_arrow;
};
} // namespace

DataControlBar::DataControlBar(DataControl& control, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [&](const char* name, ArrowButton::Arrow id, const QString& accessible) {
        auto* button = new ArrowButton(id, this);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(accessible);
        button->setToolTip(accessible);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Square arrows of the bar's usual height leave the caption its room.
        button->setFixedWidth(twips(300));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, id] { arrowClicked(id); });
        return button;
    };
    cmdFirst = arrow("cmdFirst", ArrowButton::First, tr("First paragraph"));
    cmdPrevious = arrow("cmdPrevious", ArrowButton::Previous, tr("Previous paragraph"));
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    cmdNext = arrow("cmdNext", ArrowButton::Next, tr("Next paragraph"));
    cmdLast = arrow("cmdLast", ArrowButton::Last, tr("Last paragraph"));
    layout->addWidget(cmdFirst);
    layout->addWidget(cmdPrevious);
    layout->addWidget(m_caption, 1);
    layout->addWidget(cmdNext);
    layout->addWidget(cmdLast);
}

void DataControlBar::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

QString DataControlBar::caption() const
{
    return m_caption->text();
}

void DataControlBar::arrowClicked(int arrow)
{
    if ((arrow == 1 || arrow == 2) && m_beforeStep && m_beforeStep(arrow))
        return;
    Q_EMIT stepping(true);
    // At either end the cursor stays on the first or last row.
    switch (arrow) {
    case 0:
        m_control.MoveFirst();
        break;
    case 1:
        if (m_control.position() <= 0)
            m_control.MoveFirst();
        else
            m_control.MovePrevious();
        break;
    case 2:
        if (m_control.position() >= m_control.RecordCount() - 1)
            m_control.MoveLast();
        else
            m_control.MoveNext();
        break;
    case 3:
        m_control.MoveLast();
        break;
    }
    Q_EMIT stepping(false);
}

} // namespace velmora
