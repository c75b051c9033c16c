/*
 * Shows the bookmark slots in the BookMark menu, moves the main window's cursor to the paragraph
 * of a slot, and reads IDs held as text. The slots are parallel arrays in the main window's state,
 * and an empty text marks a slot whose menu entry stays hidden. The menu does not follow the
 * arrays by itself, so code that changes them has to call RefreshBookmarkMenu afterwards.
 */
#include "Bookmarks.h"

#include "DataControl.h"
#include "MainForm.h"
#include "ReaderState.h"

#include <QAction>
#include <limits>

namespace velmora
{

void RefreshBookmarkMenu(MainForm& main)
{
    // All entries are hidden first, so that a slot emptied since the last call loses its entry.
    for (int i = kBookmarkMenuFirst; i < kBookmarkMenuFirst + kBookmarksInUse; ++i) {
        main.mnuBookMark(i)->setText(QString());
        main.mnuBookMark(i)->setVisible(false);
    }
    for (int s = 0; s < kBookmarksInUse; ++s) {
        if (main.state().gBookmarkText[size_t(s)].isEmpty())
            continue;
        QAction* entry = main.mnuBookMark(kBookmarkMenuFirst + s);
        entry->setText(main.state().gBookmarkSection[size_t(s)] + QLatin1Char(' ') +
                       main.state().gBookmarkText[size_t(s)]);
        entry->setVisible(true);
    }
}

void jumpToBookmark(MainForm& main, int slot)
{
    if (slot < 0 || slot >= kBookmarksInUse)
        return;
    // A malformed ID from the settings file makes a criterion that fails like a missing row.
    main.datMain().FindFirst(QStringLiteral("ID = ") +
                             main.state().gBookmarkID[size_t(slot)].trimmed());
}

qint64 bookmarkIdValue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // isDigit() also accepts the digits of other scripts, hence the limit to ASCII. " -12abc"
    // gives -12.
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        // Stops before value * 10 + 9 could pass the largest qint64: the limit works out as
        // 922337203685477579.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0; // no row has such an ID
        value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

} // namespace velmora
