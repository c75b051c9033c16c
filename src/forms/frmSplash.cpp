/*
 * Builds a small frameless window from fixed twip measures and holds the caller until it has been
 * drawn. The constructor creates the controls and ends with Form_Load, which centres the window
 * and sets the title. showPainted then runs the event loop until paintEvent sets m_painted or the
 * time runs out.
 */
#include "frmSplash.h"

#include "FormSetup.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

namespace velmora
{

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    resize(twips(4635), twips(1815));

    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 0, 0, 4635, 1800);
    Command1->setFocusPolicy(Qt::NoFocus);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(Picture1, 105, 105, 4425, 1590);
    // A plain child widget leaves its background unpainted by default; with this set it is filled
    // with the palette's Window colour.
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);

    lblTitle = new QLabel(Picture1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    placeTwips(lblTitle, 105, 525, 4215, 960);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet(QStringLiteral("color: rgb(255, 128, 128); background: transparent;"));
    lblTitle->setFont(QFont(QStringLiteral("MS Sans Serif"), 18));

    Form_Load();
}

void frmSplash::Form_Load()
{
    CenterForm(this);
    lblTitle->setText(QStringLiteral("Velmora"));
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Stays set from the first paint on, so a later showPainted does not wait.
    m_painted = true;
}

// Other pending events of the application are handled here too, before this returns. With maxMs 0
// the loop is skipped and just the final processEvents runs.
void frmSplash::showPainted(int maxMs)
{
    show();
    QElapsedTimer waited;
    waited.start();
    // The window system maps the window a moment after show(); only then can it be drawn.
    while (!m_painted && waited.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What was drawn goes to the screen now, not when the event loop next runs.
    QCoreApplication::processEvents();
}

} // namespace velmora
