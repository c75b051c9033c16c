/*
 * Routes the BookMark menu to its actions: index 0 opens the window for adding, 1 the one for
 * editing, and 3 to 11 jump to slots 0 to 8, while other indexes do nothing.
 */
#include "BookmarksInstall.h"

#include "Bookmarks.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "frmAddBookMark.h"
#include "frmBookMark.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installBookmarks(MainForm& main)
{
    struct Open {
        QPointer<frmAddBookMark> add;
        QPointer<frmBookMark> edit;
    };
    // Copies of the handler share this record. A QPointer turns null when its window deletes
    // itself on closing, so no stale pointer is left behind.
    auto open = std::make_shared<Open>();
    main.setCommand(Command::BookMark, [&main, open](int index) {
        if (index == 0)
            showForm(open->add, main);
        else if (index == 1)
            showForm(open->edit, main);
        else if (index >= kBookmarkMenuFirst && index < kBookmarkMenuFirst + kBookmarksInUse)
            jumpToBookmark(main, index - kBookmarkMenuFirst);
    });
    main.setCommand(Command::RefreshBookmarkMenu, [&main](int) { RefreshBookmarkMenu(main); });
}

} // namespace velmora
