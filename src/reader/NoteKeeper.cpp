/*
 * Commits the text of a note box to the book and reports what goes wrong. Once bind() has joined
 * the box to the data control, an edit starts a timer whose timeout commits the note, and
 * writeBeforeClose() commits it a last time. Failures come back through the noteNotSaved signal,
 * conflicts through a callback, and a few flags shared by these paths decide whether the reader
 * sees a message. The data control must outlive this object, because the destructor still calls
 * it.
 */
#include "NoteKeeper.h"

#include "Services.h"
#include "TextBox.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <utility>

namespace velmora
{

NoteKeeper::NoteKeeper(DataControl& datMain, QPlainTextEdit* txtNote, QObject* parent)
    : QObject(parent), m_datMain(datMain), m_txtNote(txtNote)
{
    connect(&m_datMain, &DataControl::noteNotSaved, this, &NoteKeeper::datMain_NoteNotSaved);
    connect(&m_datMain, &DataControl::noteSaved, this, [this] { m_noteFailing = false; });
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &NoteKeeper::txtNote_Change);
    m_datMain.setNoteConflictResolver([this](const QString& mine, const QString& other) {
        return datMain_NoteConflict(mine, other);
    });
}

// The timer goes first, so that no timeout can start a write during the teardown. The data control
// must then let go of m_note, which is freed after this body, and of the resolver, whose lambda
// holds this object's pointer. The signal connections end with the QObject itself.
NoteKeeper::~NoteKeeper()
{
    m_noteTimer.reset();
    m_datMain.bindNote(nullptr);
    m_datMain.setNoteConflictResolver({});
}

void NoteKeeper::bind(Clock* clock)
{
    m_note = std::make_unique<BoxNote>(m_txtNote);
    m_datMain.bindNote(m_note.get());
    if (clock) {
        m_noteTimer = clock->makeTimer();
        m_noteTimer->onTimeout = [this] { tmrNote_Timer(); };
    }
}

NoteConflict NoteKeeper::datMain_NoteConflict(const QString& mine, const QString& other)
{
    // Takes the text by value, so the line breaks are changed in a copy and the notes themselves
    // stay as they are.
    auto quoted = [](QString text) {
        text.replace(QLatin1Char('\n'), kCrLf);
        return text.isEmpty() ? tr("(no note)") : text;
    };
    const int choice =
        messages().choose(tr("Another program changed the note of this paragraph while you were "
                             "editing it.") +
                              kCrLf + kCrLf + tr("Your note:") + kCrLf + quoted(mine) + kCrLf +
                              kCrLf + tr("The other note:") + kCrLf + quoted(other) + kCrLf +
                              kCrLf + tr("Which note do you want to keep?"),
                          {tr("Keep &mine"), tr("Keep the &other"), tr("Keep &both")});
    // The number is the button's place in the list above, so the cases must change together with
    // the order of the buttons.
    switch (choice) {
    case 0:
        return NoteConflict::KeepMine;
    case 1:
        return NoteConflict::KeepOther;
    default: // a box closed without an answer loses neither note
        return NoteConflict::KeepBoth;
    }
}

void NoteKeeper::txtNote_Change()
{
    // Before bind() there is no timer, and a change that leaves the note unmodified needs no
    // write.
    if (m_noteTimer && m_note && m_note->isModified())
        m_noteTimer->start(kNoteWriteDelay);
}

void NoteKeeper::tmrNote_Timer()
{
    if (m_closing || !m_note || !m_note->isModified())
        return;
    // Raised only around the commit, so that datMain_NoteNotSaved can tell a timed write from one
    // the reader's own action caused.
    m_noteTimerWriting = true;
    m_datMain.commitNote();
    m_noteTimerWriting = false;
}

QString NoteKeeper::noteNotSavedText(const QString& reason) const
{
    return tr("Your note could not be saved in the book file %1:").arg(m_datMain.DatabaseName()) +
           kCrLf + reason + kCrLf + kCrLf;
}

void NoteKeeper::datMain_NoteNotSaved(const QString& reason)
{
    // A timed write that fails is told once; the next ones keep quiet until a write succeeds.
    if (m_noteTimerWriting) {
        // exchange() hands back the old value: the first failure finds false and is shown, the
        // next finds true and returns. A failure already met during a move sets the same flag, so
        // timed writes after it are quiet too.
        if (std::exchange(m_noteFailing, true))
            return;
        messages().exclamation(
            noteNotSavedText(reason) +
            tr("Your text is still in the note box. Copy the note somewhere safe, "
               "or make the book file writable; it is tried again as you type."));
        return;
    }
    m_noteFailing = true;
    // One report per user action: a page move may try several rows in a row.
    if (m_noteFailureShown)
        return;
    m_noteFailureShown = true;
    QTimer::singleShot(0, this, [this] { m_noteFailureShown = false; });
    const QString kept = tr("Your text is still in the note box; the page stays where it is. ");
    QString advice = tr("Copy the note somewhere safe, or make the book file "
                        "writable and try again.");
    // SQLite's "database is locked": another program is writing the book just now.
    if (reason.contains(QStringLiteral("locked"), Qt::CaseInsensitive))
        advice = tr("Another program is writing to the book file just now; the "
                    "note will be tried again when you next move.");
    else if (!m_datMain.damage().isEmpty())
        advice = tr("The book file is damaged and is only read; copy the note "
                    "somewhere safe.");
    messages().exclamation(noteNotSavedText(reason) + kept + advice);
}

bool NoteKeeper::writeBeforeClose()
{
    QString error;
    // The question is asked only when the commit fails; answering no returns false and leaves
    // m_closing unset, so timed writes go on.
    if (!m_datMain.commitNote(&error) &&
        !messages().question(noteNotSavedText(error) +
                             tr("Close anyway and lose the change to this note?")))
        return false;
    // A note the reader agreed to lose may still count as modified; this flag stops a timeout
    // still to come from trying to write it.
    m_closing = true;
    return true;
}

} // namespace velmora
