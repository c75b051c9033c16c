/*
 * Supplies what a screen reader is told about the program's controls: names, roles and
 * descriptions. A factory registered with QAccessible builds the interfaces for combo boxes and
 * plain top-level widgets, and answers null for everything else so that Qt's own interfaces are
 * used. The caption helpers turn a visible caption into an accessible name stored on the widget,
 * and the combo interface reads that name back whenever it is asked.
 */
#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>

namespace velmora
{

namespace
{
// Qt names a combo on Linux by its value ("3", "AND") and leaves the caption to a label
// relation that only some readers follow; this one keeps the name it was given.
class NamedComboAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    // Child 0 is the popup's list view and child 1 the edit field, which exists only while the
    // combo is editable. child() and indexOfChild() must keep to this numbering and this count.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    // No child is offered for a point, so a hit anywhere on the combo stays with the combo.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // In an editable combo the typed text may match no item, so the value comes from the edit
        // field.
        QString value =
            combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
        if (t == QAccessible::Value)
            return value;
        // A combo that was never given a name falls back to its value, so it is not announced
        // without one.
        if (t == QAccessible::Name) {
            const QString name = combo()->accessibleName();
            return name.isEmpty() ? value : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Both pressing and showing the menu open the popup; other actions, such as setting the
        // focus, go to the base class.
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A top-level window made from a plain widget would be a "filler"; it is a dialog or a frame.
class WindowAccessible : public QAccessibleWidget
{
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}
};

// Qt asks with the object's own class name first and then with those of its base classes, so a
// class derived from QComboBox arrives here under "QComboBox" too, unless something answered for
// the derived name. The caller owns the interface returned.
QAccessibleInterface* factory(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (key == QLatin1String("QComboBox"))
        return new NamedComboAccessible(static_cast<QComboBox*>(widget));
    // Reached only for classes the toolkit has no better interface for.
    if (key == QLatin1String("QWidget") && widget->isWindow()) {
        // windowType() leaves out the hint flags, so a dialog with a customised title bar still
        // compares equal. Window types other than Qt::Dialog get the Window role.
        const bool dialog = widget->windowType() == Qt::Dialog;
        return new WindowAccessible(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    return nullptr;
}

QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QCoreApplication::translate("velmora::Accessibility", "Information");
    case QMessageBox::Warning:
        return QCoreApplication::translate("velmora::Accessibility", "Warning");
    case QMessageBox::Critical:
        return QCoreApplication::translate("velmora::Accessibility", "Error");
    case QMessageBox::Question:
        return QCoreApplication::translate("velmora::Accessibility", "Question");
    case QMessageBox::NoIcon:
        break;
    }
    // A box without an icon gives an empty name.
    return {};
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

// Each mark is dropped and the character after it copied without being looked at, which is how a
// doubled mark leaves one: "Save &As" gives "Save As" and "R&&D" gives "R&D". A mark at the very
// end has nothing to stand before and is kept, so "A&" stays "A&".
QString plainCaption(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

void setAccessibleCaption(QWidget* control, const QString& caption, const QString& detail)
{
    installAccessibility();
    QString name = plainCaption(caption);
    if (!detail.isEmpty())
        name += QStringLiteral(", ") + detail;
    control->setAccessibleName(name);
    // The edit field is a widget with an interface of its own, so it needs the name as well.
    // lineEdit() is null for a combo that is not editable.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    // Must follow setAccessibleName above, because nameScrollBars reads the name back from the
    // box.
    if (auto* box = qobject_cast<QAbstractScrollArea*>(control))
        nameScrollBars(box);
}

void nameScrollBars(QAbstractScrollArea* box)
{
    const QString name = box->accessibleName();
    box->verticalScrollBar()->setAccessibleName(
        QCoreApplication::translate("velmora::Accessibility", "%1, vertical scroll bar").arg(name));
    box->horizontalScrollBar()->setAccessibleName(
        QCoreApplication::translate("velmora::Accessibility", "%1, horizontal scroll bar")
            .arg(name));
}

void describeMessageBox(QMessageBox* box)
{
    // Text and icon are read at this moment, so both must be set on the box before the call.
    box->setAccessibleDescription(box->text());
    // The label is found by the object name Qt gives it internally; if there is none, the box just
    // keeps its description.
    if (auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(iconName(box->icon()));
}

} // namespace velmora
