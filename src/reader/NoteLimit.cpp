#include "NoteLimit.h"

#include "Services.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace velmora
{

namespace
{
// The context of the texts of this file for their translators.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(velmora::NoteLimit)
};
} // namespace

void limitNoteLength(QPlainTextEdit* box, qsizetype limit)
{
    QTextDocument* document = box->document();
    QObject::connect(
        document, &QTextDocument::contentsChange, box,
        [box, document, limit](int position, int removed, int added) {
            // characterCount() counts the closing paragraph separator too.
            if (added <= removed || document->characterCount() - 1 <= limit)
                return;
            // Taken back once the edit is over: a document cannot be changed while it tells of
            // a change.
            QTimer::singleShot(0, box, [document, limit, position, removed, added] {
                if (!document->isModified() || document->characterCount() - 1 <= limit)
                    return; // shown by the program, or already taken back
                if (removed > 0) {
                    document->undo(); // gives back the text the addition replaced
                } else {
                    QTextCursor cursor(document);
                    cursor.setPosition(position);
                    cursor.setPosition(std::min(position + added, document->characterCount() - 1),
                                       QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                }
                messages().exclamation(
                    Texts::tr("A note can hold at most %1 characters (1 MB). The text just "
                              "added would make it longer, so it was not added.")
                        .arg(QLocale(QLocale::English, QLocale::UnitedStates)
                                 .toString(qlonglong(limit))));
            });
        });
}

} // namespace velmora
