/*
 * Drives the About window, the Keys window and the other-books message through the main window's
 * menu actions, then checks what the user would see. Before each test a fresh main window is built
 * on a small book, and it is destroyed afterwards, so no open window or recorded message carries
 * over. The About tests share one helper that triggers the menu action and hands back the window
 * only when it is visible. The tests of closing hold that window in a QPointer, because they check
 * that it is destroyed and not merely hidden.
 */
#include "AboutInstall.h"
#include "Accessibility.h"
#include "MainWindowFixture.h"
#include "ReaderState.h"
#include "Version.h"
#include "frmAbout.h"
#include "frmKeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace velmora;
using namespace velmora::test;

class TestAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    // Null when no About window exists or it is hidden, so callers check the result before using
    // it. The search covers the main window's descendants, so the window has to be a child of it.
    frmAbout* openAbout()
    {
        control<QAction>(f->w.get(), "mnuHelpAbout")->trigger();
        auto* about = f->w->findChild<frmAbout*>();
        return about && about->isVisible() ? about : nullptr;
    }

private Q_SLOTS:
    // Qt Test runs this before each data row too, so both rows of closes() start without an About
    // window. If opening fails here, the test function is not run, which is why the tests use f->w
    // unchecked.
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->open(numberedRows(5), installAbout, MainWindowFixture::When::BeforeLoad));
    }

    void cleanup() { f.reset(); }

    void window()
    {
        auto* about = openAbout();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(control<QLabel>(about, "lblTitle")->text(), QStringLiteral("Velmora: Study Tool"));
        QCOMPARE(control<QLabel>(about, "lblTitle")->font().family(),
                 QStringLiteral("Times New Roman"));
        // The size is fractional, so it is read with pointSizeF(); pointSize() would give a whole
        // number.
        QCOMPARE(control<QLabel>(about, "lblTitle")->font().pointSizeF(), 15.75);
        QCOMPARE(control<QLabel>(about, "lblTitle")->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        QCOMPARE(control<QPushButton>(about, "cmdClose")->text(), QStringLiteral("&Close"));
        QVERIFY(!about->isModal());

        // Chosen twice: still one window.
        control<QAction>(f->w.get(), "mnuHelpAbout")->trigger();
        // findChildren also returns hidden windows, so a second one that was created but not shown
        // fails here.
        QCOMPARE(f->w->findChildren<frmAbout*>().size(), 1);
    }

    // The version, licence and home sit between the title, which keeps its text, and Close.
    void detailsUnderTheTitle()
    {
        auto* about = openAbout();
        QVERIFY(about);
        const auto* title = control<QLabel>(about, "lblTitle");
        const auto* details = control<QLabel>(about, "lblDetails");
        const QString text = details->text();
        QVERIFY2(text.contains(QStringLiteral("Version " VELMORA_VERSION)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("GNU General Public License, version 3 or later")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(VELMORA_HOMEPAGE)), qPrintable(text));
        QCOMPARE(title->text(), QStringLiteral("Velmora: Study Tool"));
        // QRect::bottom() is top + height - 1: a title at y 10 with height 20 has bottom 29, and a
        // label right below it has top 30.
        QVERIFY(details->geometry().top() >= title->geometry().bottom());
        QVERIFY(details->geometry().bottom() < control<QPushButton>(about, "cmdClose")->y());
        QVERIFY(about->rect().contains(details->geometry()));
        // Every line fits the label's width: nothing is cut at the sides.
        QVERIFY(details->heightForWidth(details->width()) <= details->height());
    }

    void closes_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Close button") << false;
        QTest::newRow("Esc") << true;
    }

    void closes()
    {
        QFETCH(bool, byEscape);
        QPointer<frmAbout> about = openAbout();
        QVERIFY(about);
        if (byEscape)
            QTest::keyClick(about, Qt::Key_Escape);
        else
            control<QPushButton>(about, "cmdClose")->click();
        // The pointer turns null only when the window is deleted. QTRY_VERIFY keeps processing
        // events meanwhile, so a deferred deletion has time to run.
        QTRY_VERIFY(!about);
        // Each opening loads it anew.
        QVERIFY(openAbout());
    }

    void closesWhenMainWindowIsActivated()
    {
        QVERIFY(f->activate());
        QPointer<frmAbout> about = openAbout();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowActive(about));

        // Losing activation to another application must not close the window; only the return to
        // the main window below does.
        OtherApplication other;
        QVERIFY(other.activate());
        // Lets pending events run first, so that a wrong close shows up before the check.
        QTest::qWait(20);
        QVERIFY(about && about->isVisible());

        QVERIFY(f->activate());
        QTRY_VERIFY(!about);
    }

    // The list is read from the menus: every shortcut and every access-key path is in it, so a
    // new entry shows up without anyone editing the window.
    void keysComeFromTheMenus()
    {
        control<QAction>(f->w.get(), "mnuKeys")->trigger();
        auto* keys = f->w->findChild<frmKeys*>();
        QVERIFY(keys && keys->isVisible());
        // Sizable, and whole on the screen, its Close button with it.
        QVERIFY(keys->minimumSize() != keys->maximumSize());
        // The available area leaves out panels, and frameGeometry() includes the title bar and
        // borders.
        const QRect screen = keys->screen()->availableGeometry();
        QVERIFY(screen.contains(keys->frameGeometry()));
        keys->resize(keys->minimumSize());
        QVERIFY(keys->rect().contains(control<QPushButton>(keys, "cmdClose")->geometry()));
        auto* list = control<QTreeWidget>(keys, "lstKeys");
        // Two rows with the same description would share one entry here, the later replacing the
        // earlier.
        QHash<QString, QString> listed; // what they do -> keys
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed.insert(list->topLevelItem(i)->text(2), list->topLevelItem(i)->text(1));

        QCOMPARE(listed.value("File > Print"), QString("Ctrl+P or Alt+F, P"));
        QCOMPARE(listed.value("View > Sections per page > 3"), QString("Shift+F3"));
        QCOMPARE(listed.value("Help > Keys..."), QString("Alt+H, K"));
        QCOMPARE(listed.value("The Previous button"), QString("Alt+P"));
        QVERIFY(listed.value("5 pages back, forward") == "Page Up, Page Down");
        int shortcuts = 0;
        for (QAction* action : f->w->menuBar()->findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            ++shortcuts;
            const QString key = action->shortcut().toString(QKeySequence::NativeText);
            // The " or " after the key makes the match exact: "Ctrl+P" finds "Ctrl+P or Alt+F, P",
            // while "F1" does not find "F10".
            const auto found = std::find_if(listed.cbegin(), listed.cend(), [&](const QString& k) {
                return k == key || k.startsWith(key + " or ");
            });
            QVERIFY2(found != listed.cend(), qPrintable(key));
        }
        // A minimum, so the loop above cannot pass by finding no shortcuts.
        QVERIFY(shortcuts >= 20);
        // Every entry of every menu, keys or none.
        QList<QPair<QString, const QMenu*>> menus;
        for (QAction* top : f->w->menuBar()->actions())
            menus.append({plainCaption(top->text()), top->menu()});
        // The list grows while it is walked: submenus are appended and reached later under their
        // full path, as "View > Font Size". The index and the size read anew each round allow
        // this; iterators would not survive the append.
        for (qsizetype m = 0; m < menus.size(); ++m) {
            for (const QAction* a : menus[m].second->actions()) {
                if (a->isSeparator() || a->text().isEmpty() || !a->isVisible())
                    continue;
                const QString path = menus[m].first + " > " + plainCaption(a->text());
                if (a->menu())
                    menus.append({path, a->menu()});
                else
                    QVERIFY2(listed.contains(path), qPrintable(path));
            }
        }
        QCOMPARE(listed.value("File > Import Notes..."), QString("Alt+F, I"));
        QCOMPARE(listed.value("View > Font Size > Zoom In"),
                 QString("Ctrl++ or Ctrl+= or Alt+V, F, I"));
        // The raw pointer is read again after Esc, so this window has to outlive being closed,
        // unlike About.
        QTest::keyClick(keys, Qt::Key_Escape);
        QTRY_VERIFY(!keys->isVisible());
    }

    void otherBooks()
    {
        QCOMPARE(control<QAction>(f->w.get(), "mnuHelpOtherTitles")->text(),
                 QStringLiteral("&Other Books..."));
        control<QAction>(f->w.get(), "mnuHelpOtherTitles")->trigger();
        QCOMPARE(f->fakes.messages.shown.size(), 1);
        QCOMPARE(f->fakes.messages.shown[0].icon, Messages::Icon::Information);
        const QString text = f->fakes.messages.shown[0].text;
        QVERIFY(text.contains(
            QStringLiteral("velmora-import --output ~/.local/share/velmor/velmor.mdb mybook.txt")));
        QVERIFY(!text.contains(QLatin1Char('\n')) || text.contains(QStringLiteral("\r\n")));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
