/*
 * Runs a Qt Test class without test functions, needing no GUI.
 */
#include <QtTest>
class TestStartup : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
