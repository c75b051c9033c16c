#include "AboutInstall.h"
#include "Globals.h"
#include "MainWindowFixture.h"
#include "frmAbout.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace velmora;
using namespace velmora::test;

class TestAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;

    frmAbout* openAbout()
    {
        control<QAction>(f->w.get(), "mnuHelp", 2)->trigger();
        auto* about = f->w->findChild<frmAbout*>();
        return about && about->isVisible() ? about : nullptr;
    }

private Q_SLOTS:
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
        QCOMPARE(control<QLabel>(about, "lblTitle")->font().pointSizeF(), 15.75);
        QCOMPARE(control<QLabel>(about, "lblTitle")->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        QCOMPARE(control<QPushButton>(about, "cmdClose")->text(), QStringLiteral("&Close"));
        QVERIFY(!about->isModal());

        // Chosen twice: still one window.
        control<QAction>(f->w.get(), "mnuHelp", 2)->trigger();
        QCOMPARE(f->w->findChildren<frmAbout*>().size(), 1);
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

        OtherApplication other;
        QVERIFY(other.activate());
        QTest::qWait(20);
        QVERIFY(about && about->isVisible());

        QVERIFY(f->activate());
        QTRY_VERIFY(!about);
    }

    void otherBooks()
    {
        QCOMPARE(control<QAction>(f->w.get(), "mnuHelp", 0)->text(),
                 QStringLiteral("&Other Books..."));
        control<QAction>(f->w.get(), "mnuHelp", 0)->trigger();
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
