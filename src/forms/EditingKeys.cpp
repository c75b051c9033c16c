/*
 * Gives the focused text box first claim on copy, cut and Ctrl+Tab through one event filter on the
 * application. Copy and cut are claimed at the ShortcutOverride stage, before shortcuts are
 * matched, while Ctrl+Tab is handled as a key press. Everything else passes through untouched.
 */
#include "EditingKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace velmora
{

namespace
{
class EditingKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<QWidget*>(watched);
        // An unhandled key event is offered to the parents in turn and passes this filter each
        // time; only the box with the focus counts.
        if (!box || box != QApplication::focusWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepted here, the key reaches the box as a key press and no shortcut runs.
            if ((key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) &&
                hasEditableSelection(box)) {
                event->accept();
                return true;
            }
            return false;
        }
        // Where Tab types a tab by itself, tabChangesFocus() is false and Ctrl+Tab is left alone.
        // Read-only boxes are left alone too.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(box);
                plain && !plain->isReadOnly() && plain->tabChangesFocus()) {
                plain->insertPlainText(QStringLiteral("\t"));
                return true;
            }
            if (auto* rich = qobject_cast<QTextEdit*>(box);
                rich && !rich->isReadOnly() && rich->tabChangesFocus()) {
                rich->insertPlainText(QStringLiteral("\t"));
                return true;
            }
        }
        return false;
    }
};
} // namespace

void installEditingKeys()
{
    // The filter is owned by qApp, so the pointer turns null when the application goes. A call
    // made before there is an application does nothing and leaves a later call free to install.
    static QPointer<EditingKeys> installed;
    if (installed || !qApp)
        return;
    installed = new EditingKeys(qApp);
    qApp->installEventFilter(installed);
}

bool hasEditableSelection(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return !line->isReadOnly() && line->hasSelectedText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return !plain->isReadOnly() && plain->textCursor().hasSelection();
    if (auto* rich = qobject_cast<const QTextEdit*>(box))
        return !rich->isReadOnly() && rich->textCursor().hasSelection();
    // An editable combo or a spin box holds the focus on behalf of the line inside it, so the
    // question is passed on to that line. If no line is found, the null pointer fails every cast
    // and the answer is false.
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->isEditable() && hasEditableSelection(combo->lineEdit());
    if (qobject_cast<const QAbstractSpinBox*>(box))
        return hasEditableSelection(box->findChild<QLineEdit*>());
    return false;
}

} // namespace velmora
