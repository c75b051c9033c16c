#pragma once

#include <QString>
#include <array>

namespace velmora
{

// Display options shared by the page box and the note box.
struct DisplaySettings {
    DisplaySettings(); // the defaults of the settings table (SettingsTable.cpp)

    QString FontName;
    int FontSize{};
    bool FontBold{};
    bool FontItalic{};
    int ParagraphsPerPage{};
    quint32 ForeColor{}; // 0x00BBGGRR
    quint32 BackColor{};
    int NoteHeight{}; // twips
    bool ViewNote{};

    bool operator==(const DisplaySettings&) const = default;
};

inline constexpr int kBookmarkSlots = 10;
inline constexpr int kQueryRows = 7;

// What the reader's windows share: the saved settings and bookmark tables, and the flags that
// keep one window's moves of datMain from being answered by another. main.cpp owns the one
// instance and hands it to the windows; each test makes its own. The members keep the names
// the windows have always used for them.
struct ReaderState {
    DisplaySettings gDisplay;
    QString gCommunityName;
    std::array<QString, kBookmarkSlots> gBookmarkText;
    std::array<QString, kBookmarkSlots> gBookmarkSection;
    std::array<QString, kBookmarkSlots> gBookmarkPage;
    // Held as text: empty for a slot never used, "-1" for one the Edit/Remove dialog emptied.
    std::array<QString, kBookmarkSlots> gBookmarkID;

    // Index 1 and 2 are used ("Top", "Bottom"); index 0 stays empty.
    std::array<QString, 3> gGotoChoices;
    // The query window's rows, kept from one opening to the next.
    std::array<QString, kQueryRows> gQueryTerms;

    // Set while a page is composed, so that the moves it makes are not answered.
    bool gDisplayBusy = false;
    // Set while the program itself changes the section combo or the Sections per page menu.
    bool gIgnoreEvents = false;
    // A query restricts datMain until UnQuery.
    bool gQueryActive = false;
};

// Fills the fixed tables and clears the start-up flags; run first thing at start.
void BuildFixedTables(ReaderState& state);

} // namespace velmora
