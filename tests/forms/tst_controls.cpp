#include "Controls.h"
#include "FormSetup.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace
{
// A window with a frame holding a control array, a menu, and a dialog of its own whose
// button has the same name as one of the window's.
struct Window {
    QWidget form;
    QGroupBox* frame = new QGroupBox(&form);
    QPushButton* ok =
        makeButton(&form, QStringLiteral("cmdOk"), QStringLiteral("OK"), 0, 0, 10, 10);
    std::array<QPushButton*, 2> find{};
    QMenu* menu = new QMenu(&form);
    QAction* entry = menu->addAction(QStringLiteral("Entry"));
    QDialog* dialog = new QDialog(&form);
    QPushButton* dialogOk = new QPushButton(dialog);

    Window()
    {
        form.setObjectName(QStringLiteral("frmTest"));
        for (int i = 0; i < 2; ++i) {
            find[size_t(i)] = new QPushButton(frame);
            find[size_t(i)]->setObjectName(controlName(QStringLiteral("cmdFind"), i));
        }
        entry->setObjectName(controlName(QStringLiteral("mnuFile"), 0));
        dialogOk->setObjectName(QStringLiteral("cmdOk"));
    }
};
} // namespace

class tst_controls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsByNameAndIndex()
    {
        Window w;
        QCOMPARE(control<QPushButton>(&w.form, "cmdOk"), w.ok);
        QCOMPARE(control<QPushButton>(&w.form, "cmdFind", 1), w.find[1]);
        QCOMPARE(control<QAction>(&w.form, "mnuFile", 0), w.entry);
        // Each window sees its own button, not the other's of the same name.
        QCOMPARE(control<QPushButton>(w.dialog, "cmdOk"), w.dialogOk);
    }

    void failsOnMissingOrDoubled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("no such name") << QStringLiteral("cmdNone") << -1;
        QTest::newRow("index past the array") << QStringLiteral("cmdFind") << 2;
        QTest::newRow("array element asked without its index") << QStringLiteral("cmdFind") << -1;
        QTest::newRow("another type of that name") << QStringLiteral("txtOk") << -1;
        QTest::newRow("two of that name") << QStringLiteral("cmdTwin") << -1;
    }
    void failsOnMissingOrDoubled()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        Window w;
        new QLineEdit(&w.form);
        w.form.findChild<QLineEdit*>()->setObjectName(QStringLiteral("txtOk"));
        for (int i = 0; i < 2; ++i)
            (new QPushButton(w.frame))->setObjectName(QStringLiteral("cmdTwin"));

        QEXPECT_FAIL("", "the helper fails the running test", Continue);
        QPushButton* found = control<QPushButton>(&w.form, name, index);
        // Had the helper not failed, the expected failure would fall on this check, an
        // unexpected pass that fails the test.
        QVERIFY(true);
        // What comes back is a nameless stand-in that goes with the window.
        QVERIFY(found && found->objectName().isEmpty() && found->parent() == &w.form);
    }
};

QTEST_MAIN(tst_controls)
#include "tst_controls.moc"
