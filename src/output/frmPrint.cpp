/*
 * Lays plain text in bold black on a white frameless window, with font, colours and measures fixed
 * here rather than taken from the desktop theme.
 */
#include "frmPrint.h"

#include "Twips.h"

#include <QTextEdit>

namespace velmora
{

frmPrint::frmPrint(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    setGeometry(twipsRect(225, 525, 11400, 8775));
    // Showing this window must not take the activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);

    txtPrint = new QTextEdit(this);
    txtPrint->setObjectName(QStringLiteral("txtPrint"));
    txtPrint->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, text below the box's lower edge is not drawn.
    txtPrint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtPrint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtPrint->setLineWrapMode(QTextEdit::WidgetWidth);
    txtPrint->setAcceptRichText(false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    txtPrint->setFont(font);
    placeTwips(txtPrint, 105, 105, 11250, 8100);
}

void frmPrint::setText(const QString& text)
{
    // Plain text keeps markup characters in a page as they are, so "<b>" shows as three
    // characters.
    txtPrint->setPlainText(text);
}

} // namespace velmora
