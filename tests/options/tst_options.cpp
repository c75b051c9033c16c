/*
 * Drives the options dialog from the Tools menu of a real main window and checks what reaches the
 * display settings. init() opens a window over thirty numbered rows for each test and keeps a copy
 * of the settings as loaded. A test puts an answer in the fake colour or font dialog, clicks a
 * button, then compares the dialog's WorkingSettings, its sample label and the main window's
 * gDisplay. Edits stay in the working copy until cmdOptions 0 is clicked; cmdOptions 1, Esc or a
 * return to the main window drops them.
 */
#include "DataControl.h"
#include "MainWindowFixture.h"
#include "OptionsInstall.h"
#include "ReaderState.h"
#include "TextBox.h"
#include "frmoptions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace velmora;
using namespace velmora::test;

class TestOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> f;
    DisplaySettings loaded; // as the main window's load left them

    // Null when no dialog appeared or it is hidden, so callers check the result before using it.
    // The dialog is found as a child of the main window, and the tests later wait for that child
    // to be gone.
    frmoptions* openOptions()
    {
        control<QAction>(f->w.get(), "mnuTools", 1)->trigger();
        auto* options = f->w->findChild<frmoptions*>();
        return options && options->isVisible() ? options : nullptr;
    }

    static QColor sampleColor(frmoptions* options, QPalette::ColorRole role)
    {
        return control<QLabel>(options, "txtSample")->palette().color(role);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<MainWindowFixture>();
        QVERIFY(f->open(numberedRows(30), installOptions, MainWindowFixture::When::BeforeLoad));
        // Reached only when open() succeeded, since a failed QVERIFY returns. Tests compare
        // gDisplay with this copy to show that nothing was applied.
        loaded = f->state.gDisplay;
    }

    // Runs after each test or data row, even a failed one, so the next init() starts with the
    // former window gone.
    void cleanup() { f.reset(); }

    void roundTrip()
    {
        auto* options = openOptions();
        QVERIFY(options);
        QCOMPARE(options->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(control<QComboBox>(options, "cboParagraphsPerPage")->currentText(),
                 QStringLiteral("3"));
        QCOMPARE(options->WorkingSettings, f->state.gDisplay);

        // The list starts at 1, so index 9 is ten paragraphs a page.
        control<QComboBox>(options, "cboParagraphsPerPage")->setCurrentIndex(9);
        // Colours keep red in the lowest byte: 0x000000FF has to come out as QColor(255, 0, 0),
        // where Qt's own RGB order would make it blue.
        f->fakes.dialogs.color = 0x000000FFu; // red
        control<QPushButton>(options, "cmdColor")->click();
        QCOMPARE(sampleColor(options, QPalette::WindowText), QColor(255, 0, 0));
        f->fakes.dialogs.color = 0x0000FF00u; // green
        control<QPushButton>(options, "cmdBackColor")->click();
        QCOMPARE(sampleColor(options, QPalette::Window), QColor(0, 255, 0));
        f->fakes.dialogs.font = FontChoice{QStringLiteral("DejaVu Sans"), 14, true, true};
        control<QPushButton>(options, "cmdChangeFont")->click();
        QCOMPARE(control<QLabel>(options, "txtSample")->font().pointSize(), 14);
        QVERIFY(control<QLabel>(options, "txtSample")->font().bold());
        // Each dialog starts from the working copy.
        QCOMPARE(
            f->fakes.dialogs.calls,
            (QStringList{QStringLiteral("color:%1").arg(f->state.gDisplay.ForeColor),
                         QStringLiteral("color:%1").arg(f->state.gDisplay.BackColor), "font"}));
        QCOMPARE(f->state.gDisplay, loaded); // nothing applied yet

        // No control for the note height is touched here, so applying the working copy has to
        // carry it through unchanged.
        const int noteHeight = f->state.gDisplay.NoteHeight;
        control<QPushButton>(options, "cmdOptions", 0)->click();
        // The closed dialog may be deleted only once the event loop runs, so the look for it is
        // repeated.
        QTRY_VERIFY(!f->w->findChild<frmoptions*>());

        QCOMPARE(f->state.gDisplay.ParagraphsPerPage, 10);
        QCOMPARE(f->state.gDisplay.ForeColor, 0x000000FFu);
        QCOMPARE(f->state.gDisplay.BackColor, 0x0000FF00u);
        QCOMPARE(f->state.gDisplay.FontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(f->state.gDisplay.FontSize, 14);
        QVERIFY(f->state.gDisplay.FontBold && f->state.gDisplay.FontItalic);
        QCOMPARE(f->state.gDisplay.NoteHeight, noteHeight);
        // Exactly one item of the paragraph menu may be checked, the one for the applied number.
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(control<QAction>(f->w.get(), "mnuPara", n)->isChecked(), n == 10);
        QVERIFY(f->w->pageText().contains(QStringLiteral("Paragraph 10.")));
        QVERIFY(!f->w->pageText().contains(QStringLiteral("Paragraph 11.")));
        QCOMPARE(control<QPlainTextEdit>(f->w.get(), "txtMain")->font().pointSize(), 14);
        QCOMPARE(control<QPlainTextEdit>(f->w.get(), "txtMain")->palette().color(QPalette::Text),
                 QColor(255, 0, 0));
        QCOMPARE(control<QPlainTextEdit>(f->w.get(), "txtNote")->palette().color(QPalette::Base),
                 QColor(0, 255, 0));

        // Opening again starts from the applied settings.
        options = openOptions();
        QVERIFY(options);
        QCOMPARE(options->WorkingSettings, f->state.gDisplay);
        QCOMPARE(control<QComboBox>(options, "cboParagraphsPerPage")->currentText(),
                 QStringLiteral("10"));
    }

    // Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. Both rows are needed,
    // since cutting off the fraction would pass the first and rounding halves up would pass the
    // second.
    void fontSize_data()
    {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<int>("stored");
        QTest::newRow("half down to even") << 10.5 << 10;
        QTest::newRow("half up to even") << 11.5 << 12;
        QTest::newRow("below half") << 12.4 << 12;
        QTest::newRow("above half") << 8.75 << 9;
        QTest::newRow("whole") << 16.0 << 16;
    }

    void fontSize()
    {
        QFETCH(double, chosen);
        QFETCH(int, stored);
        auto* options = openOptions();
        QVERIFY(options);
        f->fakes.dialogs.font = FontChoice{QStringLiteral("Serif"), chosen, false, false};
        control<QPushButton>(options, "cmdChangeFont")->click();
        // The rounding shows in the working copy already, before anything is applied.
        QCOMPARE(options->WorkingSettings.FontSize, stored);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelChangesNothing()
    {
        QFETCH(bool, byEscape);
        auto* options = openOptions();
        QVERIFY(options);
        // No answer is set in the fake dialogs yet, so the first colour and font clicks count as
        // cancelled choices.
        const QColor before = sampleColor(options, QPalette::WindowText);
        // A cancelled colour or font dialog leaves the working copy alone.
        control<QPushButton>(options, "cmdColor")->click();
        control<QPushButton>(options, "cmdChangeFont")->click();
        QCOMPARE(options->WorkingSettings, f->state.gDisplay);
        QCOMPARE(sampleColor(options, QPalette::WindowText), before);

        // Now a real change of colour and page size, so that closing has something to throw away.
        f->fakes.dialogs.color = 0x000000FFu;
        control<QPushButton>(options, "cmdColor")->click();
        control<QComboBox>(options, "cboParagraphsPerPage")->setCurrentIndex(0);
        const QString page = f->w->pageText();
        if (byEscape)
            QTest::keyClick(options, Qt::Key_Escape);
        else
            control<QPushButton>(options, "cmdOptions", 1)->click();
        QTRY_VERIFY(!f->w->findChild<frmoptions*>());
        QCOMPARE(f->state.gDisplay, loaded);
        QCOMPARE(f->w->pageText(), page);
        QCOMPARE(control<QPlainTextEdit>(f->w.get(), "txtMain")->palette().color(QPalette::Text),
                 colorFromBgr(f->state.gDisplay.ForeColor));
        // Three paragraphs a page is the loaded value, so its menu item has to keep the mark.
        QVERIFY(control<QAction>(f->w.get(), "mnuPara", 3)->isChecked());
    }

    void closesWhenMainWindowIsActivated()
    {
        QVERIFY(f->activate());
        auto* options = openOptions();
        QVERIFY(options);
        QVERIFY(QTest::qWaitForWindowActive(options));
        f->fakes.dialogs.color = 0x000000FFu;
        control<QPushButton>(options, "cmdColor")->click();
        // A QPointer turns null when the dialog is deleted, so the checks below never touch a
        // dangling pointer.
        QPointer<frmoptions> watched(options);

        // Another application taking the activation does not count.
        OtherApplication other;
        QVERIFY(other.activate());
        // Lets pending events run; without this a dialog that closed wrongly a moment later would
        // go unnoticed.
        QTest::qWait(20);
        QVERIFY(watched && watched->isVisible());

        // Coming back to the main window closes the options, as Cancel.
        QVERIFY(f->activate());
        QTRY_VERIFY(!watched);
        QCOMPARE(f->state.gDisplay, loaded);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
