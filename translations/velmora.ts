<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>velmora::Accessibility</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, vertical scroll bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, horizontal scroll bar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::BackgroundWork</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::Backups</name>
    <message>
        <source>%1 does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the check gave no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no paragraphs: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has none of the book&apos;s paragraphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of its paragraphs do not begin as the book&apos;s do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the book file is damaged (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the backup holds no notes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 is damaged (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is shown read-only: you can read it, but no note will be written into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no book is open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::BookTable</name>
    <message>
        <source>the check gave no answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 cannot be opened: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 is an Access (Jet) database, which this program reads only after converting it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 is not a book database (it is not an SQLite file, or it is damaged).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file %1 has no table tblMain.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table tblMain of the book file %1 lacks the column(s): %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the book file is damaged, so nothing is written into it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paragraph %1 is no longer in the book file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program changed %1 of these notes meanwhile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the paragraph is no longer in the book file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::BookWriter</name>
    <message>
        <source>the SQLite driver gives no handle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the book does not fit in memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no name was given for the book file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write the book file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::Criterion</name>
    <message>
        <source>only page and ID compare with a number: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown column: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only roman compares with a label: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only body is searched by whole words: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a criterion: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::DataControl</name>
    <message>
        <source>No current record.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a valid bookmark.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no paragraph is shown, so there is none to keep it with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The note could not be saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program keeps changing the note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the book is not open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::DataControlBar</name>
    <message>
        <source>First paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last paragraph</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::FeastCalendar</name>
    <message>
        <source>Splendor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beauty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grandeur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mercy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perfection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Might</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Will</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Knowledge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Honour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sovereignty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dominion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loftiness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March 21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April 28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May 17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June 24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July 13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August 20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September 27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October 16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November 23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December 12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>January 19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::FeastWritings</name>
    <message>
        <source>Page: %1    %2...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenDocument Text (*.odt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Feast Writings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Exists. Overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Feast Writings could not be saved to the file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done. The Feast Writings are saved, each on a page of its own, in the file: <byte value="xd"/>
<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, or WordPerfect etc. and load the file: <byte value="xd"/>
<byte value="xd"/>
%1 to edit it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::FindAllModel</name>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::FindInText</name>
    <message>
        <source>Please enter some text to first look for.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There were no more paragraphs found containing your search text.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::Highlights</name>
    <message>
        <source>%1 does not exist</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::JetReader</name>
    <message>
        <source>it has no table %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its table %1 has no column %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the column %1 of its table %2 does not hold %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>whole numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not an Access (Jet) database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be opened as an Access (Jet) database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is incomplete (it does not end on a page)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no converter from its text encoding is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its list of tables cannot be read; the file is incomplete or damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its table %1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list of pages of its table %1 is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the definition of its table %1 is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is incomplete (page %1 of %2 is missing)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1 of %2 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 of row %2 is incomplete in the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is incomplete: %1 holds %2 rows, but only %3 can be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 of row %2 is too long to be read whole</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row %1 of %2 has no %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the rows of %1 changed while they were read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>two rows of %1 have the ID %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the library that reads such files (%1) could not be loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the library that reads such files (%1) lacks its function %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::LegacyBook</name>
    <message>
        <source>cannot keep the old file as %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot keep a copy of the old file as %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there are too many old copies beside %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book %1 is an old Access (Jet) database, and it could not be converted: %2.

The file has been left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot put the new book in its place: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your book %1 was an old Access (Jet) database. It has been converted, with all its %2 paragraphs and your notes, to the format this version uses.

The old file is kept unchanged as %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NoteKeeper</name>
    <message>
        <source>Keep &amp;mine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the &amp;other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep &amp;both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no note)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed the note of this paragraph while you were editing it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The other note:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which note do you want to keep?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note could not be saved in the book file %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your text is still in the note box. Copy the note somewhere safe, or make the book file writable; it is tried again as you type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your text is still in the note box; the page stays where it is. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the note somewhere safe, or make the book file writable and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program is writing to the book file just now; the note will be tried again when you next move.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file is damaged and is only read; copy the note somewhere safe.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close anyway and lose the change to this note?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NoteLimit</name>
    <message>
        <source>A note can hold at most %1 characters (1 MB). The text just added would make it longer, so it was not added.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NoteMarks</name>
    <message>
        <source>Note marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No paragraph on this page has a note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes on paragraph %1 of this page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NotesCommands</name>
    <message>
        <source>Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 note written to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 notes written to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Markdown (*.md)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 notes %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export All Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A spreadsheet should open a CSV file of notes with every column as text, so that a note beginning with =, +, - or @ is shown as written and never run as a formula.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Exists. Overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the notes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes could not be saved to %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file of that name that was there is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be imported: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 paragraphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed notes of this book while the import was being prepared; nothing was written yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For %1 the book already holds a different note than the file. What should happen with all of them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace: the file&apos;s note takes the place of the book&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep both: the book&apos;s note, a blank line, the file&apos;s note.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip: the book&apos;s note stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparing the notes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes in %1 are not notes of this book: no paragraph begins as the file says.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing the notes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No backup of the book could be made, so no note was imported:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes could not be written to the book:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes imported from %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchanged: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kept both: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeated IDs (only the first row of each was read): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too long (notes over %1 MB are not imported): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 note(s) and %2 highlight(s) written to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For %1 paragraph(s) the book already holds a different note than the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 highlight(s) of the file overlap a different highlight of the book. What should happen with all of them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace: the file&apos;s note takes the place of the book&apos;s, the file&apos;s highlight is laid over the book&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep both: the book&apos;s note, a blank line, the file&apos;s note; the book&apos;s highlight, and the file&apos;s where it leaves room.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip: the book&apos;s note and highlight stay as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The highlights could not be written to the book:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlights imported: %1, unchanged: %2, kept both: %3, skipped: %4, refused: %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes of the book could not be read: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program changed %1 of these notes meanwhile</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NotesCsv</name>
    <message>
        <source>a quoted field is not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text follows a closing quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a quote stands inside an unquoted field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NotesFile</name>
    <message>
        <source>record %1 has %2 fields, the header %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 has no number as its ID: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is no notes file: its first line does not name the columns ID, paragraph and note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 is a highlight, but the first line names no columns start, length and colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 has no numbers as its start and length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the notes could not be read from the book: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NotesModel</name>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight, %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::OrphanedNote</name>
    <message>
        <source>The paragraph of your note is no longer in the book file %1: another program removed it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note is on the clipboard and was added to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note is on the clipboard; it could not be added to %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::OrphanedNotes</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::OutputCommands</name>
    <message>
        <source>Save current page as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF File (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Exists. Overwrite it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page could not be saved to %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save current page as text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please highlight some text first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::QtDialogs</name>
    <message>
        <source>Text File (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::QtPrinter</name>
    <message>
        <source>the print module %1 could not be loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing is not available: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sheets</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::SafeFile</name>
    <message>
        <source>%1 is a folder (a directory), not a file; it was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a pipe, not a file; it was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a device, not a file; it was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full, or the file would be larger than allowed there (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create a file in %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot put the new file in place as %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read back the new text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::Startup</name>
    <message>
        <source>Unable to find: velmor.mdb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please make sure it is in the same directory as this program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora looked for it in these folders, in order:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your notes could not be backed up to %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book opens as usual; the backup is tried again at the next start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::TextFile</name>
    <message>
        <source>The text holds characters that Windows-1252 cannot represent, so %1 was written in UTF-8 with a byte-order mark, which word processors recognise.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::WritableBook</name>
    <message>
        <source>cannot create the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book %1 cannot be written, and it could not be copied to %2 (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes you write will not be kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book %1 cannot be written, so it has been copied to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your notes are kept in that copy.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmAbout</name>
    <message>
        <source>About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1

Free software under the GNU General Public License, version 3 or later (%2)

%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: Study Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora reads any book made with its import tool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora-import --output ~/.local/share/velmor/velmor.mdb mybook.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the text as a plain-text file, with a blank line between paragraphs, and make a book of it in a file of its own:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora-import --output mybook.velmora mybook.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chapter headings such as &quot;CHAPTER IV. ...&quot;, &quot;BOOK I&quot; or &quot;ACT II&quot; start the sections; --heading REGEX names other heading lines, and --title &quot;...&quot; gives the book its title.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open it with File &gt; Open Book..., or start Velmora with it: velmora mybook.velmora. File &gt; Recent Books opens it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Started without a book, Velmora opens the velmor.mdb it finds first, looking in ~/.local/share/velmor first; to make your book that one (where there is none yet), run:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmAddBookMark</name>
    <message>
        <source>Add Bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Describe your bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add BookMark to Section: %1, page %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a description for this section&apos;s bookmark.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmAllNotes</name>
    <message>
        <source>&amp;Filter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to this paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 so far...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Notes and Highlights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes and highlights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 note(s) and %2 highlight(s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmBookMark</name>
    <message>
        <source>Bookmarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit/Remove your bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section of bookmark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page of bookmark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description of bookmark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear bookmark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID of bookmark %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> There are no Bookmarks to edit/remove. Please add at least one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmContents</name>
    <message>
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beginning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to this section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmFeast</name>
    <message>
        <source>Please enter the name of the Assembly administering this Feast. eg &apos;Local Spiritual Assembly of the Bahá&apos;ís of London&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose the name of the Feast.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter ONE word describing a theme for the Writings to be selected. eg &apos;unity&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many Writings would you like to use? You will be able to change this later if you wish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How would you like to output the Writings you chose? SAVE TO DISK is strongly recommended as it gives you more control.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>19-Day Feast Preparation Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Community Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feast Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How Many Writings to Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Topic for this Feast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;&gt; &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save to Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The community name could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is used for this Feast, but will be lost when Velmora ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a concept or theme for this Feast.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book could not be searched: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorry, there were no sections containing your text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only %1 Writtings were found, while you requested  %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue on?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmFeastSelect</name>
    <message>
        <source>Select those Writtings for your Feast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on those Writings you would like.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>writings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only 500 headers can be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select at least one item please.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmFindAll</name>
    <message>
        <source>1 paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 paragraphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;what:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find what</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole Word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any Part</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to this text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 so far...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paragraphs found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmGoto</name>
    <message>
        <source>Go to page...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter or choose a number between %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmHeaders</name>
    <message>
        <source>All Headers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-Click the Paragraph to View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>headers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to this text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to this text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Page: %1  %2...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only 500 headers can be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headers from your &apos;Query&apos; (%1 displayed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All headers from current page onward (%1 displayed)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmKeys</name>
    <message>
        <source>%1 &gt; %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> or </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %1 button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main window, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left, Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 page back, forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page Up, Page Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 pages back, forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home, End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page %1, page %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What they do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter in Text to look for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find the next occurrence (Next)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headers index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to the chosen text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run the query (OK)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to the page (Go!)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the bookmark (Ok)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the changes (Ok)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing: use Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the options (Ok)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feast wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter, Esc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing: use the buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Writings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the chosen writings (Ok)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab, Shift+Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next control, previous control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the button, tick the box that has the focus</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmMain</name>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter note here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note pane splitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text to look for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole Word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any Part</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving between pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to move around</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printed page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;UnQuery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To Section...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To Section</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Headers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Headers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LOCATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page the scroll bar goes to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export to Text File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export All &amp;Notes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import Notes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore Notes from Backup...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to P&amp;DF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy with Ci&amp;tation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;This text in new window...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Headers Index...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Note Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sections per page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Extra Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Really too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size from O&amp;ptions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find Your Note...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Goto Page...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Feast Preparation Wizard...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;All...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Bookmark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit/Remove BookMarks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Other Books...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keys...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Book...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent &amp;Books</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora Books (*.velmora *.mdb)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Highlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove Highlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;orward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note on the paragraph beginning &apos;%1&apos;, p.%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last backup of your book is %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no backup of your book in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your settings could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display options and bookmarks changed in this session will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to find: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora already has the book %1 open, but it does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your place in the book could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the book file is damaged, so nothing is written into it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the book file writable and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program is writing to the book file just now; try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file is damaged and is only read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your highlight could not be saved in the book file %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the text to highlight first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no highlight where the cursor stands.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The place you return to is outside your query, so the query ends as UnQuery ends it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;BookMark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please press the UnQuery button to return all the paragraphs back before using this tool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can&apos;t use this tool in a query. Press the UnQuery button if need be.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more text found with your attributes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There were no paragraphs with the text you chose. Try other text, or less text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARNING: You requested more than 32,000 characters, which is more than can be displayed. This output has been truncated to 31500 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> - Section: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  p.%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  pp.%1-%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Your Note Here
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;All Notes and Highlights...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your note could not be saved in the book file %1. It is on the clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmNoteSearch</name>
    <message>
        <source>Search Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find what</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter text to search for.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more notes contain the text: 

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in Note Search: 

The note box cannot take the focus while the note pane is hidden.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmQuery</name>
    <message>
        <source>Query to view only certain paragraphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter text(s) to search for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connector before text %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View results in a header index (Like a list)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear &amp;Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 paragraph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 paragraphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter some text to look for in at least the first text box.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in Displaying Query: 

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Results:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There were %1 paragraph/sections found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To see a nice list of their headers choose the VIEW menu then the HEADERS INDEX option.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmRestore</name>
    <message>
        <source>Restore Notes from Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup %1 is not one of this book (%2), so nothing was restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the notes of the book with the %1 notes of the backup of %2?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes as they are now are backed up first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The note being edited could not be saved, so nothing was restored:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes could not be backed up, so nothing was restored:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes could not be restored; the book is as it was:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes of the backup of %1 are restored: %2 paragraph(s) changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the notes and highlights of the book with the %1 notes and %2 highlights of the backup of %3?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The highlights are restored too: %1 paragraph(s) changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmTempWindow</name>
    <message>
        <source>Temporary Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please highlight some test first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::frmoptions</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source># of sections to display per page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text C&amp;olor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back C&amp;olor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::main</name>
    <message>
        <source>Shows one book a few paragraphs per page, finds words in it and keeps a note of your own on every paragraph. The book is velmor.mdb, looked for first in ~/.local/share/velmor/, then in the installed program&apos;s share/velmor/ and a few more folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The book file to open instead of the velmor.mdb looked for.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora already has the book %1 open, but it does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch to it, or end it, and start Velmora again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: one book at a time, please
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
