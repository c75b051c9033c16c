#!/usr/bin/python3
"""Opens every window of the running program and reads it over the accessibility bus as a
screen reader does: no focusable control without a name, each name holding the caption shown,
Tab in the expected order. Keys go in through xdotool; everything read comes over AT-SPI."""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

APP_PID = int(sys.argv[1])
FAILURES = []


def fail(window, text):
    FAILURES.append(f"{window}: {text}")
    print(f"FAIL {window}: {text}", flush=True)


def keys(*sequence):
    for key in sequence:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=False)
        time.sleep(0.15)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=False)


def plain(caption):
    """A caption as it is read: no access-key mark, no closing colon or dots."""
    text = caption.replace("&&", "\0").replace("&", "").replace("\0", "&")
    return text.rstrip(":. ").strip()


def app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        try:
            if child is not None and child.get_process_id() == APP_PID:
                return child
        except gi.repository.GLib.Error:
            continue
    return None


def states(obj):
    return obj.get_state_set()


def showing(obj):
    s = states(obj)
    return s.contains(Atspi.StateType.SHOWING) and s.contains(Atspi.StateType.VISIBLE)


def walk(obj, depth=0):
    """Every showing object under obj (menus and popups closed are not showing)."""
    if obj is None or depth > 40:
        return
    yield obj
    try:
        count = obj.get_child_count()
    except gi.repository.GLib.Error:
        return
    for i in range(count):
        child = obj.get_child_at_index(i)
        if child is not None and showing(child):
            yield from walk(child, depth + 1)


def active_window(timeout=10.0, title=None, not_title=None):
    """The program's active window, once it has the focus; None when none comes in time."""
    end = time.time() + timeout
    while time.time() < end:
        application = app()
        if application is not None:
            for i in range(application.get_child_count()):
                w = application.get_child_at_index(i)
                if w is None or not states(w).contains(Atspi.StateType.ACTIVE):
                    continue
                name = w.get_name() or ""
                if title is not None and title not in name:
                    continue
                if not_title is not None and not_title in name:
                    continue
                return w
        time.sleep(0.1)
    return None


ITEMS = {Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL, Atspi.Role.TREE_ITEM}


def focused(window):
    """The control with the focus; a list's current item stands for its list."""
    found = [o for o in walk(window)
             if o is not window and states(o).contains(Atspi.StateType.FOCUSED)]
    controls = [o for o in found if o.get_role() not in ITEMS]
    if controls:
        return controls[0]
    if found:
        parent = found[0].get_parent()
        return parent if parent is not None else found[0]
    return None


def wait_focus_change(window, before, timeout=3.0):
    end = time.time() + timeout
    while time.time() < end:
        now = focused(window)
        if now is not None and (before is None or not same(now, before)):
            return now
        time.sleep(0.05)
    return focused(window)


def same(a, b):
    try:
        return a.get_path() == b.get_path() and a.get_bus_name() == b.get_bus_name()
    except (AttributeError, gi.repository.GLib.Error):
        return a == b


def text_of(obj):
    try:
        if "Text" in obj.get_interfaces():
            return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj))
    except gi.repository.GLib.Error:
        pass
    return None


def describe(obj):
    return f"{obj.get_role_name()} '{obj.get_name()}'"


UNCAPTIONED = {Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.COMBO_BOX, Atspi.Role.LIST,
               Atspi.Role.TABLE, Atspi.Role.TREE, Atspi.Role.TREE_TABLE, Atspi.Role.SCROLL_BAR,
               Atspi.Role.SPIN_BUTTON, Atspi.Role.SLIDER}


def beside_label(obj, name):
    """Named by a label in its own frame, the caption closer to it than the frame's."""
    parent = obj.get_parent()
    for i in range(parent.get_child_count() if parent is not None else 0):
        sibling = parent.get_child_at_index(i)
        if sibling is not None and sibling.get_role() == Atspi.Role.LABEL:
            caption = plain(sibling.get_name() or "")
            if caption and caption in name:
                return True
    return False


def check_names(label, window, message_text=None):
    role = window.get_role()
    allowed = {Atspi.Role.DIALOG, Atspi.Role.FRAME, Atspi.Role.WINDOW}
    if message_text is not None:
        allowed.add(Atspi.Role.ALERT)
    if role not in allowed:
        fail(label, f"window role is {window.get_role_name()}")
    for obj in walk(window):
        if obj is window:
            continue
        name = obj.get_name() or ""
        r = obj.get_role()
        if states(obj).contains(Atspi.StateType.FOCUSABLE) and not name.strip():
            fail(label, f"focusable {obj.get_role_name()} without a name")
        if r in (Atspi.Role.SCROLL_BAR, Atspi.Role.MENU_BAR) and not name.strip():
            fail(label, f"{obj.get_role_name()} without a name")
        if r == Atspi.Role.LABEL:
            shown = text_of(obj)
            if shown and plain(shown) not in name.replace("\n", " ") and plain(shown) != "":
                if plain(shown.replace("\n", " ")) not in name.replace("\n", " "):
                    fail(label, f"label showing '{shown}' is named '{name}'")
            if not shown and not name.strip() and message_text is not None:
                fail(label, "unnamed label (an icon?) in the message box")
        for relation in obj.get_relation_set():
            if relation.get_relation_type() != Atspi.RelationType.LABELLED_BY:
                continue
            for k in range(relation.get_n_targets()):
                target = relation.get_target(k)
                # A frame labels all it holds; only a control without a caption of its own
                # is named by the frame's.
                if target.get_role() != Atspi.Role.LABEL and r not in UNCAPTIONED:
                    continue
                caption = plain(target.get_name() or "")
                if target.get_role() != Atspi.Role.LABEL and beside_label(obj, name):
                    continue
                if caption and caption not in name:
                    fail(label, f"{describe(obj)} does not hold its label '{caption}'")
    if message_text is not None:
        said = (window.get_name() or "") + " " + (window.get_description() or "")
        if plain(message_text) not in said:
            fail(label, f"message box is read as '{said.strip()}'")


def check_tab_order(label, window, expected):
    start = wait_focus_change(window, None)
    if start is None:
        fail(label, "nothing has the focus")
        return
    seen = [start]
    current = start
    for _ in range(len(expected)):
        keys("Tab")
        current = wait_focus_change(window, current)
        if current is None:
            break
        seen.append(current)
    names = [(o.get_name() or "") for o in seen]
    ok = len(names) == len(expected) + 1
    ok = ok and all(plain(e) in n for e, n in zip(expected, names))
    ok = ok and same(seen[0], seen[-1])
    if not ok:
        fail(label, f"Tab order {names}, expected {expected} and back to the first")


def check_window(row):
    label = row["window"]
    for step in row.get("before", []):
        step()
    keys(*row["open"])
    window = active_window(title=row.get("title"), not_title=row.get("not_title"))
    if window is None:
        fail(label, "did not open")
        return False
    check_names(label, window, row.get("message"))
    if "tab" in row:
        check_tab_order(label, window, row["tab"])
    keys(*row["close"])
    time.sleep(0.3)
    return True


def main_window_tab():
    return ["Page", "Your note", "Text to look for", "Whole Word", "Previous", "Next", "First",
            "Last", "First paragraph", "Previous paragraph", "Next paragraph", "Last paragraph",
            "Moving between pages", "Query", "UnQuery", "To Section", "Headers"]


# One row a window: how to open it (keys on the window below it), the caption its title holds,
# the Tab order from the control that has the focus when it opens, and how to close it.
ROWS = [
    {"window": "About", "open": ["alt+h", "a"], "title": "About",
     "tab": ["Close"], "close": ["Escape"]},
    {"window": "Go to page", "open": ["F5"], "title": "Go to page",
     "tab": ["Page number", "Go!", "Cancel"], "close": ["Escape"]},
    {"window": "Search Notes", "open": ["ctrl+y"], "title": "Search Notes",
     "tab": ["Find what", "Close", "Find First", "Find Next", "Find Previous"],
     "close": ["Escape"]},
    {"window": "Query", "open": ["alt+q"], "title": "Query to view",
     "tab": ["Enter text(s) to search for"] * 13 + ["OK", "Clear Form", "Cancel",
                                                     "View results in a header index"],
     "close": ["Escape"]},
    {"window": "Headers index", "open": ["ctrl+h"], "not_title": "Velmora -",
     "tab": ["Double-Click the Paragraph to View", "Go to this text", "Close"],
     "close": ["Escape"]},
    {"window": "Options", "open": ["ctrl+o"], "title": "Options",
     "tab": ["# of sections to display per page", "Font", "Text Color", "Back Color", "Ok",
             "Cancel"], "close": ["Escape"]},
    {"window": "Temporary window", "open": ["ctrl+n"], "title": "Temporary Window",
     "close": ["Escape"]},
    {"window": "Contents", "open": ["F6"], "title": "Contents", "close": ["Escape"]},
    {"window": "Find All", "open": ["ctrl+shift+f"], "title": "Find All", "close": ["Escape"]},
    {"window": "All Notes", "open": ["ctrl+shift+n"], "title": "All Notes",
     "close": ["Escape"]},
    {"window": "Print preview", "open": ["alt+f", "v"], "title": "Print Preview",
     "close": ["Escape"]},
    {"window": "Add Bookmark", "open": ["ctrl+a"], "title": "Add BookMark",
     "tab": ["Describe your bookmark", "Ok", "Cancel"], "close": ["Escape"]},
    {"window": "Bookmarks, none yet", "open": ["alt+b", "e"], "title": "Velmora",
     "not_title": "Velmora -", "message": "There are no Bookmarks to edit/remove",
     "close": ["Return"]},
    {"window": "Bookmarks", "open": [], "title": "Bookmarks", "close": ["alt+c"]},
    {"window": "Keys", "open": ["alt+h", "k"], "title": "Keys", "close": ["Escape"]},
    {"window": "Restore Notes from Backup", "open": ["alt+f", "r"],
     "title": "Restore Notes from Backup", "close": ["Escape"]},
    # The wizard last: it stays open from step to step.
    {"window": "Feast wizard, step 1", "open": ["alt+t", "f", "f", "Return"],
     "title": "Feast Preparation Wizard",
     "tab": ["Community Name", "Next"], "close": ["alt+n"]},
    {"window": "Feast wizard, step 2", "open": [], "title": "Feast Preparation Wizard",
     "tab": ["Feast Name", "Previous", "Next"], "close": ["alt+n"]},
    {"window": "Feast wizard, step 3", "open": [], "title": "Feast Preparation Wizard",
     "tab": ["How Many Writings to Use", "Previous", "Next"], "close": ["alt+n"]},
    {"window": "Feast wizard, step 4", "open": [], "title": "Feast Preparation Wizard",
     "tab": ["Topic for this Feast", "Previous", "Next"],
     "close": [], "then_type": "Alice"},
    {"window": "Feast, fewer writings found", "open": ["alt+n"], "title": "Velmora",
     "not_title": "Velmora -", "message": "Only 2 Writtings were found", "close": ["Return"]},
    {"window": "Feast select", "open": [], "title": "Select those Writtings",
     "tab": ["Click on those Writings you would like", "Ok", "Cancel"], "close": ["alt+c"]},
]


def main():
    main_window = active_window(timeout=20.0, title="Velmora -")
    if main_window is None:
        print("FAIL: the main window never showed on the accessibility bus", flush=True)
        return 1
    check_names("Main window", main_window)
    check_tab_order("Main window", main_window, main_window_tab())
    # Back to the first box, so that the window's keys reach the window, not a button.
    for row in ROWS:
        check_window(row)
        if "then_type" in row:
            typed(row["then_type"])
    for f in FAILURES:
        print(f)
    print(f"{len(ROWS) + 1} windows read, {len(FAILURES)} problems", flush=True)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
