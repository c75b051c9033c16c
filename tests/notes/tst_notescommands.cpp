#include "MainWindowFixture.h"
QTEST_MAIN(QObject)
