/*
 * Checks what happens when the user goes back to the main window while one of four search windows
 * is open. The headers and goto windows beep once and take the activation back, the query window
 * reloads and comes to the front, and the note search lets the main window have it. Each case also
 * runs with a detour through another application, which must trigger none of this. The message
 * fake's beep count, shared by all steps of a run, proves that the rule fires once.
 */
#include "MainWindowFixture.h"
#include "SearchInstall.h"
#include "frmGoto.h"
#include "frmHeaders.h"
#include "frmNoteSearch.h"
#include "frmQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Goes through the real menu or button and then asks for the window that is open, so a null result
// means the opener did not work. Any kind not named here falls through to the note search.
QWidget* openWindow(MainWindowFixture& r, const QString& kind)
{
    if (kind == QLatin1String("headers")) {
        control<QAction>(r.w.get(), "mnuView", 1)->trigger();
        return openHeaders();
    }
    if (kind == QLatin1String("goto")) {
        control<QAction>(r.w.get(), "mnuTools", 4)->trigger();
        return openGoto();
    }
    if (kind == QLatin1String("query")) {
        control<QPushButton>(r.w.get(), "cmdQuery", 0)->click();
        return openQuery();
    }
    control<QAction>(r.w.get(), "mnuTools", 3)->trigger();
    return openNoteSearch();
}

// Marks the query window so that a reload shows: texts come back, the rest starts afresh.
void markQuery(frmQuery* q)
{
    control<QLineEdit>(q, "txtQuery", 0)->setText(QStringLiteral("alpha"));
    control<QLineEdit>(q, "txtQuery", 4)->setText(QStringLiteral("it's"));
    for (int k = 0; k < 6; ++k)
        control<QComboBox>(q, "cboAndOr", k)->setCurrentIndex(1);
    control<QCheckBox>(q, "chkHeader")->setChecked(true);
}

// Counterpart of markQuery, which must have run first: texts 0 and 4 survive a reload, while the
// six joins read AND again and the header box is cleared. A missing window counts as not reloaded.
bool queryReloaded()
{
    frmQuery* q = openQuery();
    if (!q || control<QCheckBox>(q, "chkHeader")->isChecked())
        return false;
    for (int k = 0; k < 6; ++k) {
        if (control<QComboBox>(q, "cboAndOr", k)->currentText() != QLatin1String("AND"))
            return false;
    }
    return control<QLineEdit>(q, "txtQuery", 0)->text() == QLatin1String("alpha") &&
           control<QLineEdit>(q, "txtQuery", 4)->text() == QLatin1String("it's");
}
} // namespace

class tst_activation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickIntoMain_data();
    void clickIntoMain();
};

void tst_activation::clickIntoMain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("viaOtherApplication");
    for (const char* kind : {"headers", "goto", "query", "notes"}) {
        QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, back from another application", kind)
            << QString::fromLatin1(kind) << true;
    }
}

void tst_activation::clickIntoMain()
{
    QFETCH(QString, kind);
    QFETCH(bool, viaOtherApplication);
    MainWindowFixture r(numberedRows(30), installSearch);
    QVERIFY(r.activate());
    QWidget* window = openWindow(r, kind);
    QVERIFY(window);
    QVERIFY(activateAndWait(window));
    const bool query = kind == QLatin1String("query");
    if (query)
        markQuery(openQuery());
    // Kept to show at the end that no activation rule moved the reader to another row.
    const qint64 id = r.currentId();

    if (viaOtherApplication) {
        // Leaving the program for another application is no click into the main window.
        OtherApplication other;
        QVERIFY(other.activate());
        // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
        // late beep or reload time to show.
        QTest::qWait(50);
        QCOMPARE(r.fakes.messages.beeps, 0);
        if (query) {
            // The same pointer and a box still checked mean that the query window was neither
            // replaced nor reset by the detour.
            QCOMPARE(openQuery(), window);
            QVERIFY(control<QCheckBox>(openQuery(), "chkHeader")->isChecked());
        }
        QVERIFY(window->isVisible());
    }

    QVERIFY(r.activate());
    if (kind == QLatin1String("headers") || kind == QLatin1String("goto")) {
        QTRY_COMPARE(r.fakes.messages.beeps, 1);
        QTRY_COMPARE(QApplication::activeWindow(), window);
    } else if (query) {
        QTRY_VERIFY(queryReloaded());
        // Asked for anew, since window was fetched before the reload.
        QTRY_COMPARE(QApplication::activeWindow(), openQuery());
        QCOMPARE(r.state.gQueryTerms[0], QStringLiteral("alpha"));
    } else {
        // The note search has no visible reaction to wait for, so time passes first and then the
        // main window must still be active.
        QTest::qWait(50);
        QCOMPARE(openNoteSearch(), window);
        QCOMPARE(QApplication::activeWindow(), r.w.get());
    }
    // One rule, once: no bouncing between the windows.
    QTest::qWait(50);
    QCOMPARE(r.fakes.messages.beeps,
             kind == QLatin1String("headers") || kind == QLatin1String("goto") ? 1 : 0);
    QVERIFY(r.fakes.messages.shown.isEmpty());
    QCOMPARE(r.currentId(), id);
    // Reloading the query window keeps its texts but does not start the query.
    QVERIFY(!r.state.gQueryActive);
}

QTEST_MAIN(tst_activation)
#include "tst_activation.moc"
