// On a 1024 x 768 screen every window the menus and buttons open shows whole, and the ones that
// can be sized fit it.
#include "AboutInstall.h"
#include "BookmarksInstall.h"
#include "FeastInstall.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "OptionsInstall.h"
#include "OutputInstall.h"
#include "SearchInstall.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>

using namespace velmora;
using namespace velmora::test;

namespace
{
// The fixture takes this as its installer, so all seven areas are in place before a data row looks
// up its action or button in the main window.
void installAll(MainForm& main)
{
    installSearch(main);
    installBookmarks(main);
    installOutput(main);
    installNotes(main);
    installOptions(main);
    installFeast(main);
    installAbout(main);
}

// Rows give ID, page, text and an optional label; row 2 goes without a label, and the book stays
// short because only window sizes matter here.
std::vector<BookRow> book()
{
    return {row(1, 3, "Opening words.", std::optional<QString>("Top")),
            row(2, 3, "The light shone."), row(3, 4, "Chapter two.", std::optional<QString>("II")),
            row(4, 5, "The end.", std::optional<QString>("Bottom"))};
}
} // namespace

class tst_SmallScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowWithinTheScreen_data()
    {
        QTest::addColumn<QString>("opener"); // an action or a button of the main window
        for (const char* name :
             {"mnuView_0", "mnuView_1", "mnuContents", "mnuViewAllNotes", "mnuTools_1",
              "mnuTools_3", "mnuFindAll", "mnuTools_4", "mnuTools_6", "mnuBookMark_0",
              "mnuBookMark_1", "mnuFileRestore", "mnuHelpAbout", "mnuKeys", "cmdQuery_0"})
            QTest::newRow(name) << name;
    }
    void everyWindowWithinTheScreen()
    {
        QFETCH(QString, opener);
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Proves that the configuration file took effect; on a larger default screen a window too
        // tall for 768 would pass unnoticed.
        QCOMPARE(screen->geometry().size(), QSize(1024, 768));
        MainWindowFixture r(book(), installAll);
        QVERIFY(r.opened);
        QVERIFY(r.activate());
        QVERIFY(screen->availableGeometry().contains(r.w->frameGeometry()));
        // Taken before the opener runs, so that the new window can be told from top-level widgets
        // that exist already, hidden ones included.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        // A name that belongs to no action, such as cmdQuery_0, gives null here and is then looked
        // up as a push button.
        if (auto* action = r.w->findChild<QAction*>(opener))
            action->trigger();
        else
            control<QPushButton>(r.w.get(), opener)->click();
        QWidget* opened = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != r.w.get() && !before.contains(top))
                opened = top;
        }
        QVERIFY2(opened, qPrintable(opener));
        // The frame counts too, not just the client area: a frame 600 high at y 200 would end at
        // 800 and fail on a screen 768 high.
        QVERIFY2(screen->availableGeometry().contains(opened->frameGeometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(opened->objectName())
                                .arg(opened->frameGeometry().x())
                                .arg(opened->frameGeometry().y())
                                .arg(opened->frameGeometry().width())
                                .arg(opened->frameGeometry().height())));
        opened->close();
    }
};

// The screen is given to the offscreen platform before the application starts.
int main(int argc, char** argv)
{
    // The process ID in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const QString config = QDir::temp().filePath(
        QStringLiteral("velmora-smallscreen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024,
                   "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Closing flushes the text to disk; the platform plugin reads the file while the application
    // object is being constructed.
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    int result = 0;
    {
        // The inner scope destroys the application before the configuration file it was started
        // with is removed.
        QApplication app(argc, argv);
        tst_SmallScreen test;
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

#include "tst_smallscreen.moc"
