/*
 * Checks what assistive software is told about the forms, reading it back from real widgets
 * through Qt's accessible interfaces and names. The caption helper is tried on plain strings
 * first, then setAccessibleCaption on a combo box and a text box, and last the roles of bare
 * windows. installAccessibility has to run before those roles are queried, so initTestCase calls
 * it ahead of the tests.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace velmora;

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installAccessibility(); }

    void plainCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("read");
        QTest::newRow("access key") << "&Ok"
                                    << "Ok";
        QTest::newRow("doubled ampersand is one") << "Fish && Chips"
                                                  << "Fish & Chips";
        QTest::newRow("mark inside a word") << "Text C&olor"
                                            << "Text Color";
        // No character follows this mark, so there is no access key to strip and the text comes
        // back whole, not as "A".
        QTest::newRow("lone mark at the end stays") << "A&"
                                                    << "A&";
    }
    void plainCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, read);
        QCOMPARE(velmora::plainCaption(caption), read);
    }

    // Named by its caption, a combo reads its value as its value, not as its name.
    void comboKeepsItsName_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("list") << false;
        QTest::newRow("editable") << true;
    }
    void comboKeepsItsName()
    {
        QFETCH(bool, editable);
        QComboBox combo;
        combo.setEditable(editable);
        // The first item put into an empty combo becomes the current one, which is why the value
        // below is "3".
        combo.addItems({"3", "4"});
        // The mark is dropped and the extra text joined on with a comma: "&Page number" and
        // "first" give "Page number, first".
        setAccessibleCaption(&combo, "&Page number", "first");
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&combo);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), QString("Page number, first"));
        QCOMPARE(a->text(QAccessible::Value), QString("3"));
        // The list is one child; an editable combo has its line edit as the second.
        QCOMPARE(a->childCount(), editable ? 2 : 1);
        if (editable)
            QCOMPARE(combo.lineEdit()->accessibleName(), QString("Page number, first"));
    }

    void scrollBarsAreNamedAfterTheirBox()
    {
        QPlainTextEdit box;
        setAccessibleCaption(&box, "Your note");
        QCOMPARE(box.verticalScrollBar()->accessibleName(),
                 QString("Your note, vertical scroll bar"));
        QCOMPARE(box.horizontalScrollBar()->accessibleName(),
                 QString("Your note, horizontal scroll bar"));
    }

    // A window made of a plain widget is a dialog or a frame, not a filler.
    void windowRoles()
    {
        // This is the second call after initTestCase; the roles must still be right when it is
        // repeated.
        installAccessibility();
        QWidget dialog(nullptr, Qt::Dialog);
        QWidget window(nullptr, Qt::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
