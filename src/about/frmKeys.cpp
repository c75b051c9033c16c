/*
 * Collects the program's keys into rows of place, keys and effect, and shows them in a dialog.
 * programKeys reads menus, buttons and the page scroll bar from the live main window, so those
 * rows follow its captions and shortcuts, and then appends a fixed table written by hand. The
 * dialog calls it once, in its constructor, so the rows are a snapshot that lasts as long as the
 * window.
 */
#include "frmKeys.h"

#include "Accessibility.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora
{

namespace
{
QString keyText(const QKeySequence& key)
{
    return key.toString(QKeySequence::NativeText);
}

// Gives the bare access letter of a caption: for "&Close" Qt returns Alt+C, and key() drops the
// Alt, leaving "C". The Alt is added only for menu bar items and buttons, because inside an open
// menu the letter is pressed alone. The result is empty when the caption marks no letter.
QString mnemonic(const QString& caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : keyText(QKeySequence(key[0].key()));
}

// The entries of a menu, with the keys that reach them from the menu's own access key path.
void addMenu(QList<KeyEntry>& keys, const QMenu* menu, const QString& path, const QString& reach)
{
    for (const QAction* action : menu->actions()) {
        // A hidden submenu is skipped here with everything below it, since the recursion comes
        // later.
        if (action->isSeparator() || action->text().isEmpty() || !action->isVisible())
            continue;
        const QString caption = plainCaption(action->text());
        const QString entryPath =
            QCoreApplication::translate("velmora::frmKeys", "%1 > %2").arg(path, caption);
        const QString letter = mnemonic(action->text());
        // One missing letter breaks the path: with reach "Alt+F" and letter "O" the result is
        // "Alt+F, O", but if either is empty so is the result, and a submenu passes that emptiness
        // on to all its entries.
        const QString entryReach =
            reach.isEmpty() || letter.isEmpty()
                ? QString()
                : QCoreApplication::translate("velmora::frmKeys", "%1, %2").arg(reach, letter);
        // A submenu gets no row of its own; its caption and keys live on as the prefix in its
        // entries' rows.
        if (action->menu()) {
            addMenu(keys, action->menu(), entryPath, entryReach);
            continue;
        }
        // Shortcuts come first and the menu path last, as in "Ctrl+O or Alt+F, O".
        QStringList ways;
        for (const QKeySequence& shortcut : action->shortcuts())
            ways << keyText(shortcut);
        if (!entryReach.isEmpty())
            ways << entryReach;
        // Every entry is listed, one without keys too, so that the list shows the whole menu.
        keys.append({QCoreApplication::translate("velmora::frmKeys", "Main window"),
                     ways.join(QCoreApplication::translate("velmora::frmKeys", " or ")),
                     entryPath});
    }
}

// Enter and Esc in each window, as its default and cancel buttons make them.
// Marked here, translated where listed.
struct WindowKey {
    const char* where;
    const char* keys;
    const char* does;
};
// Nothing ties these rows to the dialogs they describe: a changed default or cancel button needs
// its row changed by hand. The macro leaves the plain source text in the array and marks it for
// extraction, so the context here has to equal the one programKeys passes to translate().
const WindowKey kWindowKeys[] = {
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Main window"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter in Text to look for"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Find the next occurrence (Next)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Headers index"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Go to the chosen text")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Headers index"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Close")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Query"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Run the query (OK)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Query"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Cancel")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Search Notes"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Find First")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Search Notes"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Close")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Go to page"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Go to the page (Go!)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Go to page"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Cancel")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Add Bookmark"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Add the bookmark (Ok)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Add Bookmark"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Cancel")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Bookmarks"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Keep the changes (Ok)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Bookmarks"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Nothing: use Cancel")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Temporary Window"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Close")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Options"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Keep the options (Ok)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Options"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Cancel")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Feast wizard"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter, Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Nothing: use the buttons")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Select Writings"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Enter"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Use the chosen writings (Ok)")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "About"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Close")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Keys"), QT_TRANSLATE_NOOP("velmora::frmKeys", "Esc"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Close")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Every window"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Tab, Shift+Tab"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Next control, previous control")},
    {QT_TRANSLATE_NOOP("velmora::frmKeys", "Every window"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Space"),
     QT_TRANSLATE_NOOP("velmora::frmKeys", "Press the button, tick the box that has the focus")},
};
} // namespace

// Rows come out in the order menus, buttons, page scroll bar, fixed table, and the dialog adds
// them to its list in that order. A window without a menu bar or without hsbMain just yields fewer
// rows.
QList<KeyEntry> programKeys(QWidget* mainWindow)
{
    QList<KeyEntry> keys;
    if (const auto* bar = mainWindow->findChild<QMenuBar*>()) {
        for (const QAction* top : bar->actions()) {
            if (!top->menu())
                continue;
            const QString letter = mnemonic(top->text());
            const QString reach =
                letter.isEmpty()
                    ? QString()
                    : QCoreApplication::translate("velmora::frmKeys", "Alt+%1").arg(letter);
            addMenu(keys, top->menu(), plainCaption(top->text()), reach);
        }
    }
    for (const QAbstractButton* button : mainWindow->findChildren<QAbstractButton*>()) {
        const QString letter = mnemonic(button->text());
        // Only buttons with an access letter are listed, unlike menu entries, which get a row even
        // without keys.
        if (!letter.isEmpty())
            keys.append({QCoreApplication::translate("velmora::frmKeys", "Main window"),
                         QCoreApplication::translate("velmora::frmKeys", "Alt+%1").arg(letter),
                         QCoreApplication::translate("velmora::frmKeys", "The %1 button")
                             .arg(plainCaption(button->text()))});
    }
    if (const auto* pages = mainWindow->findChild<QScrollBar*>(QStringLiteral("hsbMain"))) {
        const QString where = QCoreApplication::translate("velmora::frmKeys", "Main window, %1")
                                  .arg(pages->accessibleName());
        // The steps and limits are read from the scroll bar, so the text follows its settings: a
        // singleStep of 1 gives "1 page back, forward".
        keys.append({where, QCoreApplication::translate("velmora::frmKeys", "Left, Right"),
                     QCoreApplication::translate("velmora::frmKeys", "%1 page back, forward")
                         .arg(pages->singleStep())});
        keys.append({where, QCoreApplication::translate("velmora::frmKeys", "Page Up, Page Down"),
                     QCoreApplication::translate("velmora::frmKeys", "%1 pages back, forward")
                         .arg(pages->pageStep())});
        keys.append({where, QCoreApplication::translate("velmora::frmKeys", "Home, End"),
                     QCoreApplication::translate("velmora::frmKeys", "Page %1, page %2")
                         .arg(pages->minimum())
                         .arg(pages->maximum())});
    }
    // The array holds source text only, so translating at this point gives the rows in the
    // language in force at this call.
    for (const WindowKey& entry : kWindowKeys)
        keys.append({QCoreApplication::translate("velmora::frmKeys", entry.where),
                     QCoreApplication::translate("velmora::frmKeys", entry.keys),
                     QCoreApplication::translate("velmora::frmKeys", entry.does)});
    return keys;
}

frmKeys::frmKeys(MainForm& main) : QDialog(main.window())
{
    setupForm(this, QStringLiteral("frmKeys"), tr("Keys"), FormBorder::Sizable, 9000, 6300);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lstKeys = new QTreeWidget(this);
    lstKeys->setObjectName(QStringLiteral("lstKeys"));
    setAccessibleCaption(lstKeys, tr("Keys"));
    lstKeys->setRootIsDecorated(false);
    lstKeys->setHeaderLabels({tr("Where"), tr("Keys"), tr("What they do")});
    // Filled before cmdClose is made. programKeys searches all descendants of the main window, and
    // this dialog is one of them, so a Close button already here would be listed as a button of
    // the main window.
    for (const KeyEntry& entry : programKeys(main.window()))
        new QTreeWidgetItem(lstKeys, {entry.where, entry.keys, entry.does});
    // Widths are measured from the rows, so this has to follow the filling. The last column is
    // left out because the header stretches it over the remaining width.
    for (int column = 0; column < 2; ++column)
        lstKeys->resizeColumnToContents(column);
    // Row 0 exists whatever the main window holds, because the fixed table is not empty.
    lstKeys->setCurrentItem(lstKeys->topLevelItem(0));

    // The position is provisional, as the layout below places the button anew. It leaves 9000 -
    // 7800 - 1095 = 105 twips at the right, the same as the layout's margin.
    cmdClose = makeButton(this, QStringLiteral("cmdClose"), tr("&Close"), 7800, 5760, 1095, 375);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The list takes what the window gives it, so that a small screen still shows the button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(105), twips(105), twips(105), twips(105));
    layout->addWidget(lstKeys, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    // An explicit minimum takes the place of the one the layout would derive from its contents, so
    // the window can shrink to 3000 by 2000 twips.
    setMinimumSize(twips(3000), twips(2000));
    CenterForm(this);
}

} // namespace velmora
