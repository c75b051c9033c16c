#pragma once

#include <QString>

class QAbstractScrollArea;
class QMessageBox;
class QWidget;

namespace velmora
{

// A caption as it is read: the access-key mark gone ("&Ok" -> "Ok", "&&" -> "&"). Accessible
// names, status tips and the keys list all take their captions from here.
QString plainCaption(const QString& caption);

// Names a control by the caption shown on it or beside it (its frame's title, the label to its
// left), so that what a screen reader says contains what the eye reads. A detail tells controls
// under one caption apart: "Enter text(s) to search for, text 2". A combo's value stays its
// value (not its name), and an editable combo's edit field is named the same, as are the
// scroll bars of a box or list.
void setAccessibleCaption(QWidget* control, const QString& caption, const QString& detail = {});

// Names the scroll bars of a text box after the box: "Page, vertical scroll bar".
void nameScrollBars(QAbstractScrollArea* box);

// A message box is read with its text, and its icon by what it means ("Warning").
void describeMessageBox(QMessageBox* box);

// Installs the accessibility fixes that apply to every window: combo names, window roles. Safe
// to call more than once; the helpers above call it themselves.
void installAccessibility();

} // namespace velmora
