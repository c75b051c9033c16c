#include "SearchFixture.h"
#include <QTest>
class tst_frmNoteSearch : public QObject { Q_OBJECT };
QTEST_MAIN(tst_frmNoteSearch)
#include "tst_frmNoteSearch.moc"
