#include "BookmarksInstall.h"

#include "Bookmarks.h"
#include "MainForm.h"
#include "frmAddBookMark.h"
#include "frmBookMark.h"

#include <QPointer>
#include <memory>

namespace velmora
{

namespace
{
// Shows the window, loading it first when it is not open; an open one only comes to the front.
template <class Window> void showOnce(QPointer<Window>& window, MainForm& main)
{
    if (!window)
        window = new Window(main);
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void installBookmarks(MainForm& main)
{
    struct Open {
        QPointer<frmAddBookMark> add;
        QPointer<frmBookMark> edit;
    };
    auto open = std::make_shared<Open>();
    main.setCommand(Command::BookMark, [&main, open](int index) {
        if (index == 0)
            showOnce(open->add, main);
        else if (index == 1)
            showOnce(open->edit, main);
        else if (index >= kBookmarkMenuFirst && index < kBookmarkMenuFirst + kBookmarksInUse)
            jumpToBookmark(main, index - kBookmarkMenuFirst);
    });
    main.setCommand(Command::RefreshBookmarkMenu, [&main](int) { RefreshBookmarkMenu(main); });
}

} // namespace velmora
