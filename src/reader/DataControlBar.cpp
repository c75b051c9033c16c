#include "DataControlBar.h"

#include "DataControl.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace velmora
{

DataControlBar::DataControlBar(DataControl& control, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [&](const char* name, const QString& glyph, const QString& accessible, int id) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(glyph);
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
    cmdFirst = arrow("cmdFirst", QStringLiteral("|\u25c0"), tr("First paragraph"), 0);
    cmdPrevious = arrow("cmdPrevious", QStringLiteral("\u25c0"), tr("Previous paragraph"), 1);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    cmdNext = arrow("cmdNext", QStringLiteral("\u25b6"), tr("Next paragraph"), 2);
    cmdLast = arrow("cmdLast", QStringLiteral("\u25b6|"), tr("Last paragraph"), 3);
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
