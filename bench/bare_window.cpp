// The yardstick of the start-up benchmark: a bare Qt main window with a text box, reporting its
// first painted frame as Velmora reports its first page (see FirstPageReport.h).
#include "FirstPageReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* box = new QPlainTextEdit(&window);
    box->setPlainText(QStringLiteral("In the beginning God created the heaven and the earth."));
    window.setCentralWidget(box);
    window.resize(1000, 700);
    velmora::reportFirstPage(&window, [] { return true; });
    window.show();
    return QApplication::exec();
}
