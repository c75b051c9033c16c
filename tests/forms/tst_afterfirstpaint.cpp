/*
 * Checks that a callback handed to afterFirstPaint waits for the window's first paint, runs once,
 * and is dropped if its context object dies before that. Both tests register it while the window
 * is hidden, then show the window and let events run.
 */
#include "AfterFirstPaint.h"

#include <QLabel>
#include <QtTest>
#include <memory>

using namespace velmora;

class tst_afterfirstpaint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsOnceAfterTheFirstPaint();
    void nothingRunsWhenTheContextIsGone();
};

void tst_afterfirstpaint::runsOnceAfterTheFirstPaint()
{
    QLabel window(QStringLiteral("The first page"));
    QObject context;
    int runs = 0;
    bool paintedBefore = false;
    afterFirstPaint(&window, &context, [&] {
        ++runs;
        paintedBefore = window.isVisible();
    });
    // Hidden, the window is never painted: nothing runs, however long the events go on.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(runs, 0);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The callback may come a little after the exposure, so the count is polled.
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintedBefore);
    // Painting again, directly or through a second show, must leave the count at 1.
    window.repaint();
    window.hide();
    window.show();
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void tst_afterfirstpaint::nothingRunsWhenTheContextIsGone()
{
    QLabel window(QStringLiteral("The first page"));
    auto context = std::make_unique<QObject>();
    int runs = 0;
    afterFirstPaint(&window, context.get(), [&] { ++runs; });
    context.reset();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(tst_afterfirstpaint)
#include "tst_afterfirstpaint.moc"
