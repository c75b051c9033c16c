/*
 * Gives forms and buttons their common setup: object name, caption, window flags and a size
 * converted from twips.
 */
#include "FormSetup.h"

#include "Twips.h"

#include <QPushButton>
#include <QWidget>

namespace velmora
{

namespace
{
Qt::WindowFlags flagsFor(FormBorder border)
{
    switch (border) {
    case FormBorder::FixedDialog:
        // CustomizeWindowHint drops the default decorations, so the title bar has just what is
        // named here and no close button.
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case FormBorder::FixedDialogCloseBox:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint;
    case FormBorder::Sizable:
        break;
    }
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}
} // namespace

void setupForm(QWidget* form, const QString& name, const QString& caption, FormBorder border,
               int widthTwips, int heightTwips)
{
    form->setObjectName(name);
    // Setting the flags hides a window that is already visible, so this belongs before show().
    form->setWindowFlags(flagsFor(border));
    form->setWindowTitle(caption);
    const QSize client(twips(widthTwips), twips(heightTwips));
    if (border == FormBorder::Sizable)
        form->resize(client);
    else
        form->setFixedSize(client);
}

QString controlName(const QString& name, int index)
{
    // "cmdTemp" with index 1 becomes "cmdTemp_1".
    return name + QLatin1Char('_') + QString::number(index);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The ampersand marks the shortcut letter and is not to be read out: "Cl&ose" is announced as
    // "Close".
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    placeTwips(button, left, top, width, height);
    return button;
}

} // namespace velmora
