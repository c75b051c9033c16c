#include "frmKeys.h"

#include "Accessibility.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAction>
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

QString mnemonic(const QString& caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : keyText(QKeySequence(key[0].key()));
}

// The entries of a menu, with the keys that reach them from the menu's own access key path.
void addMenu(QList<KeyEntry>& keys, const QMenu* menu, const QString& path, const QString& reach)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || action->text().isEmpty() || !action->isVisible())
            continue;
        const QString caption = plainCaption(action->text());
        const QString entryPath = path + QStringLiteral(" > ") + caption;
        const QString letter = mnemonic(action->text());
        const QString entryReach =
            reach.isEmpty() || letter.isEmpty() ? QString() : reach + QStringLiteral(", ") + letter;
        if (action->menu()) {
            addMenu(keys, action->menu(), entryPath, entryReach);
            continue;
        }
        QStringList ways;
        for (const QKeySequence& shortcut : action->shortcuts())
            ways << keyText(shortcut);
        if (!entryReach.isEmpty())
            ways << entryReach;
        // Every entry is listed, one without keys too, so that the list shows the whole menu.
        keys.append({QStringLiteral("Main window"), ways.join(QStringLiteral(" or ")), entryPath});
    }
}

// Enter and Esc in each window, as its default and cancel buttons make them.
const KeyEntry kWindowKeys[] = {
    {"Main window", "Enter in Text to look for", "Find the next occurrence (Next)"},
    {"Headers index", "Enter", "Go to the chosen text"},
    {"Headers index", "Esc", "Close"},
    {"Query", "Enter", "Run the query (OK)"},
    {"Query", "Esc", "Cancel"},
    {"Search Notes", "Enter", "Find First"},
    {"Search Notes", "Esc", "Close"},
    {"Go to page", "Enter", "Go to the page (Go!)"},
    {"Go to page", "Esc", "Cancel"},
    {"Add Bookmark", "Enter", "Add the bookmark (Ok)"},
    {"Add Bookmark", "Esc", "Cancel"},
    {"Bookmarks", "Enter", "Keep the changes (Ok)"},
    {"Bookmarks", "Esc", "Nothing: use Cancel"},
    {"Temporary Window", "Esc", "Close"},
    {"Options", "Enter", "Keep the options (Ok)"},
    {"Options", "Esc", "Cancel"},
    {"Feast wizard", "Enter, Esc", "Nothing: use the buttons"},
    {"Select Writings", "Enter", "Use the chosen writings (Ok)"},
    {"About", "Esc", "Close"},
    {"Keys", "Esc", "Close"},
    {"Every window", "Tab, Shift+Tab", "Next control, previous control"},
    {"Every window", "Space", "Press the button, tick the box that has the focus"},
};
} // namespace

QList<KeyEntry> programKeys(QWidget* mainWindow)
{
    QList<KeyEntry> keys;
    if (const auto* bar = mainWindow->findChild<QMenuBar*>()) {
        for (const QAction* top : bar->actions()) {
            if (!top->menu())
                continue;
            const QString letter = mnemonic(top->text());
            const QString reach = letter.isEmpty() ? QString() : QStringLiteral("Alt+") + letter;
            addMenu(keys, top->menu(), plainCaption(top->text()), reach);
        }
    }
    for (const QAbstractButton* button : mainWindow->findChildren<QAbstractButton*>()) {
        const QString letter = mnemonic(button->text());
        if (!letter.isEmpty())
            keys.append({QStringLiteral("Main window"), QStringLiteral("Alt+") + letter,
                         QStringLiteral("The %1 button").arg(plainCaption(button->text()))});
    }
    if (const auto* pages = mainWindow->findChild<QScrollBar*>(QStringLiteral("hsbMain"))) {
        const QString where = QStringLiteral("Main window, ") + pages->accessibleName();
        keys.append({where, QStringLiteral("Left, Right"),
                     QStringLiteral("%1 page back, forward").arg(pages->singleStep())});
        keys.append({where, QStringLiteral("Page Up, Page Down"),
                     QStringLiteral("%1 pages back, forward").arg(pages->pageStep())});
        keys.append(
            {where, QStringLiteral("Home, End"),
             QStringLiteral("Page %1, page %2").arg(pages->minimum()).arg(pages->maximum())});
    }
    for (const KeyEntry& entry : kWindowKeys)
        keys.append(entry);
    return keys;
}

frmKeys::frmKeys(MainForm& main) : QDialog(main.window())
{
    setupForm(this, QStringLiteral("frmKeys"), QStringLiteral("Keys"), FormBorder::Sizable, 9000,
              6300);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lstKeys = new QTreeWidget(this);
    lstKeys->setObjectName(QStringLiteral("lstKeys"));
    setAccessibleCaption(lstKeys, QStringLiteral("Keys"));
    lstKeys->setRootIsDecorated(false);
    lstKeys->setHeaderLabels(
        {QStringLiteral("Where"), QStringLiteral("Keys"), QStringLiteral("What they do")});
    for (const KeyEntry& entry : programKeys(main.window()))
        new QTreeWidgetItem(lstKeys, {entry.where, entry.keys, entry.does});
    for (int column = 0; column < 2; ++column)
        lstKeys->resizeColumnToContents(column);
    lstKeys->setCurrentItem(lstKeys->topLevelItem(0));

    cmdClose = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 7800, 5760,
                          1095, 375);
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
    setMinimumSize(twips(3000), twips(2000));
    CenterForm(this);
}

} // namespace velmora
