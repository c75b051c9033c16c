#pragma once

#include "BookTable.h"
#include "Globals.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace velmora::test
{

// Points home, settings and data at a temporary folder before anything reads them.
inline void useTemporaryHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
}

// A real main window over a book of the given rows, with this area's commands installed.
struct MainWindow {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> w;

    bool open(const std::vector<BookRow>& rows, int paragraphsPerPage = 1);
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace velmora::test
