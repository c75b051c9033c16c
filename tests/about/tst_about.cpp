#include "AboutInstall.h"
#include "Globals.h"
#include "TestSupport.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace velmora;
using namespace velmora::test;

class TestAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<frmMain> w;

    frmAbout* openAbout()
    {
        w->mnuHelp[2]->trigger();
        auto* about = w->findChild<frmAbout*>();
        return about && about->isVisible() ? about : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        resetGlobals();
        BuildFixedTables();
        dir = std::make_unique<QTemporaryDir>();
        fakes = std::make_unique<FakeServices>();
        const QString path = dir->filePath(QStringLiteral("velmor.mdb"));
        makeBook(path, numberedRows(5));
        w = std::make_unique<frmMain>();
        installAbout(*w);
        w->setDatabaseCandidates({{path, path}});
        QVERIFY(w->Form_Load());
        w->show();
        QVERIFY(w->openBook());
    }

    void cleanup()
    {
        w.reset();
        fakes.reset();
        dir.reset();
    }

    void window()
    {
        auto* about = openAbout();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Velmora: Study Tool"));
        QCOMPARE(about->lblTitle->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(about->lblTitle->font().pointSizeF(), 15.75);
        QCOMPARE(about->lblTitle->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(about->cmdClose->text(), QStringLiteral("&Close"));
        QVERIFY(!about->isModal());

        // Chosen twice: still one window.
        w->mnuHelp[2]->trigger();
        QCOMPARE(w->findChildren<frmAbout*>().size(), 1);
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
            about->cmdClose->click();
        QTRY_VERIFY(!about);
        // Each opening loads it anew.
        QVERIFY(openAbout());
    }

    void closesWhenMainWindowIsActivated()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QPointer<frmAbout> about = openAbout();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowActive(about));

        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::qWait(20);
        QVERIFY(about && about->isVisible());

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY(!about);
    }

    void otherBooks()
    {
        QCOMPARE(w->mnuHelp[0]->text(), QStringLiteral("&Other Books..."));
        w->mnuHelp[0]->trigger();
        QCOMPARE(fakes->messages.shown.size(), 1);
        QCOMPARE(fakes->messages.shown[0].icon, Messages::Icon::Information);
        const QString text = fakes->messages.shown[0].text;
        QVERIFY(text.contains(
            QStringLiteral("velmora-import --output ~/.local/share/velmor/velmor.mdb mybook.txt")));
        QVERIFY(!text.contains(QLatin1Char('\n')) || text.contains(QStringLiteral("\r\n")));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
