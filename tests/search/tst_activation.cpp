#include "SearchFixture.h"
#include <QTest>
class tst_activation : public QObject { Q_OBJECT };
QTEST_MAIN(tst_activation)
#include "tst_activation.moc"
