#pragma once

#include <QString>
#include <QStringList>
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
inline constexpr int kFeastCount = 19;

extern DisplaySettings gDisplay;

extern bool gDisplayBusy;
extern bool gIgnoreEvents;
extern bool gQueryActive;

extern QString gCommunityName;
extern std::array<QString, kBookmarkSlots> gBookmarkText;
extern std::array<QString, kBookmarkSlots> gBookmarkSection;
extern std::array<QString, kBookmarkSlots> gBookmarkPage;
// Held as text: empty for a slot never used, "-1" for one the Edit/Remove dialog emptied.
extern std::array<QString, kBookmarkSlots> gBookmarkID;

// Index 1 and 2 are used ("Top", "Bottom"); index 0 stays empty.
extern std::array<QString, 3> gGotoChoices;
// Index 1 to 19 are used; index 0 stays empty.
extern std::array<QString, kFeastCount + 1> gFeastNames;
extern std::array<QString, kFeastCount + 1> gFeastDates;
extern QStringList gFeastWritings;
extern std::array<QString, kQueryRows> gQueryTerms;

// Puts every global back to its value at program start (for tests).
void resetGlobals();

// Fills the fixed tables and clears the start-up flags; run first thing at start.
void BuildFixedTables();

} // namespace velmora
