<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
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
    <name>velmora::FeastWritings</name>
    <message>
        <source>%1  -  The Feast of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 p.%2</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>%1 note(s) and %2 highlight(s) written to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed notes of this book while the import was being prepared; nothing was written yet.</source>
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
</context>
<context>
    <name>velmora::NotesFile</name>
    <message>
        <source>record %1 is a highlight, but the first line names no columns start, length and colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>record %1 has no numbers as its start and length</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velmora::NotesModel</name>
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
    <name>velmora::OutputCommands</name>
    <message>
        <source>%1 p.%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>p.%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>Your Note:</source>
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
        <source>&amp;All Notes and Highlights...</source>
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
</TS>
