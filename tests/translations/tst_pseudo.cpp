// Under the pseudo-translation every text the program shows passes through a translation, so
// each reads "[...]": a window opened from the menus that shows a plain text has a text the
// translators never see. Checked for the windows, messages and dialogs of kCheckedOpeners.
#include "AboutInstall.h"
#include "BookmarksInstall.h"
#include "FeastInstall.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "OptionsInstall.h"
#include "OutputInstall.h"
#include "SearchInstall.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>

using namespace velmora;
using namespace velmora::test;

namespace
{
// What the menus and buttons of the main window open, in the areas whose texts are translatable;
// an area joins by adding its openers here. A pair opens a window, then a button of it.
const QStringList kCheckedOpeners = {
    QStringLiteral("mnuView_0"),          QStringLiteral("mnuView_1"),
    QStringLiteral("mnuContents"),        QStringLiteral("mnuTools_1"),
    QStringLiteral("mnuTools_3"),         QStringLiteral("mnuFindAll"),
    QStringLiteral("mnuTools_4"),         QStringLiteral("mnuTools_6"),
    QStringLiteral("mnuBookMark_0"),      QStringLiteral("mnuBookMark_1"),
    QStringLiteral("mnuHelpAbout"),       QStringLiteral("mnuKeys"),
    QStringLiteral("mnuHelpOtherTitles"), QStringLiteral("cmdQuery_0"),
    QStringLiteral("mnuFile_2"),          QStringLiteral("mnuEdit_0"),
};

void installAll(MainForm& main)
{
    installSearch(main);
    installBookmarks(main);
    installOutput(main);
    installNotes(main);
    installOptions(main);
    installFeast(main);
    installAbout(main);
}

// The book's own texts, which no translation changes.
const QStringList kBookTexts = {QStringLiteral("Top"), QStringLiteral("Bottom"),
                                QStringLiteral("II"), QStringLiteral("Velmora")};

std::vector<BookRow> book()
{
    return {row(1, 3, "1.", std::optional<QString>("Top")), row(2, 3, "2 3."),
            row(3, 4, "4.", std::optional<QString>("II")),
            row(4, 5, "5.", std::optional<QString>("Bottom"))};
}

// A text passes when every letter of it lies within brackets or in one of the book's texts.
bool translated(QString text)
{
    static const QRegularExpression wrapped(QStringLiteral("\\[[^\\[\\]]*\\]"));
    text.remove(wrapped);
    for (const QString& own : kBookTexts)
        text.remove(own);
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// Every text a reader sees in window, as "what: text".
QStringList visibleTexts(QWidget* window)
{
    QStringList texts;
    const auto add = [&texts](const QObject* where, const QString& what, const QString& text) {
        if (!text.isEmpty())
            texts << QStringLiteral("%1 %2: %3").arg(where->objectName(), what, text);
    };
    add(window, QStringLiteral("title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || (w->isWindow() && w != window))
            continue;
        add(w, QStringLiteral("tooltip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, QStringLiteral("label"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, QStringLiteral("button"), button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(w, QStringLiteral("frame"), group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, QStringLiteral("tab"), tabs->tabText(i));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                add(w, QStringLiteral("header"),
                    view->model()->headerData(c, Qt::Horizontal).toString());
        }
        for (QAction* action : w->actions())
            add(action, QStringLiteral("entry"), action->text());
    }
    return texts;
}
} // namespace

class tst_Pseudo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_translator.load(QStringLiteral(VELMORA_PSEUDO_QM)), VELMORA_PSEUDO_QM);
        QCoreApplication::installTranslator(&m_translator);
    }

    void everyTextTranslated_data()
    {
        QTest::addColumn<QString>("opener"); // an action or a button of the main window
        for (const QString& opener : kCheckedOpeners)
            QTest::newRow(qPrintable(opener)) << opener;
    }
    void everyTextTranslated()
    {
        QFETCH(QString, opener);
        MainWindowFixture r(book(), installAll);
        QVERIFY(r.opened);
        QVERIFY(r.activate());
        r.fakes.messages.clear();
        r.fakes.dialogs.calls.clear();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        if (auto* action = r.w->findChild<QAction*>(opener))
            action->trigger();
        else
            control<QPushButton>(r.w.get(), opener)->click();

        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != r.w.get() && !before.contains(top))
                texts << visibleTexts(top);
        }
        for (const QString& text : r.fakes.messages.texts())
            texts << QStringLiteral("message: ") + text;
        for (const QString& call : r.fakes.dialogs.calls) {
            const qsizetype colon = call.indexOf(u':');
            if (colon > 0 && (call.startsWith(QStringLiteral("save")) ||
                              call.startsWith(QStringLiteral("open"))))
                texts << QStringLiteral("dialog title: ") + call.mid(colon + 1);
        }
        QVERIFY2(!texts.isEmpty(), "nothing shown");
        QStringList plain;
        for (const QString& text : texts) {
            if (!translated(text.mid(text.indexOf(QStringLiteral(": ")) + 2)))
                plain << text;
        }
        QVERIFY2(plain.isEmpty(),
                 qPrintable(QStringLiteral("not translated (wrap in tr(), then build the target "
                                           "velmora_lupdate):\n") +
                            plain.join(u'\n')));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != r.w.get() && !before.contains(top))
                top->close();
        }
    }

private:
    QTranslator m_translator;
};

QTEST_MAIN(tst_Pseudo)
#include "tst_pseudo.moc"
