#pragma once

#include "DataControl.h"

#include <QObject>
#include <QString>
#include <memory>

class QPlainTextEdit;

namespace velmora
{

class Clock;
class Timer;

// Keeps the note box's text in the book: binds the box to datMain's row, writes typing a moment
// after the last key, and tells the reader once per action when a note could not be written or
// another program changed it meanwhile.
class NoteKeeper : public QObject
{
    Q_OBJECT
public:
    NoteKeeper(DataControl& datMain, QPlainTextEdit* txtNote, QObject* parent = nullptr);
    ~NoteKeeper() override;

    // Binds the box once the book is found; without a clock, typing waits for the next move.
    void bind(Clock* clock);
    // Writes a changed note before the window closes; false when the reader chose to stay.
    bool writeBeforeClose();

    // The one place that tells the reader a note could not be saved before a move.
    void datMain_NoteNotSaved(const QString& reason);
    // Another program changed the note being written: the reader chooses which to keep.
    NoteConflict datMain_NoteConflict(const QString& mine, const QString& other);

    // Typing is written this long after the last key, so a crash loses at most that much.
    static constexpr int kNoteWriteDelay = 2000;

private:
    void txtNote_Change();
    void tmrNote_Timer();
    QString noteNotSavedText(const QString& reason) const;

    DataControl& m_datMain;
    QPlainTextEdit* m_txtNote;
    std::unique_ptr<BoundNote> m_note;
    std::unique_ptr<Timer> m_noteTimer;
    bool m_noteTimerWriting = false;
    // From a failed write of the note until one succeeds: the timed writes keep quiet.
    bool m_noteFailing = false;
    bool m_noteFailureShown = false;
    bool m_closing = false;
};

} // namespace velmora
