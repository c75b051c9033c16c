#include "Globals.h"

namespace velmora
{

DisplaySettings gDisplay;
bool gDisplayBusy = false;
bool gIgnoreEvents = false;
bool gQueryActive = false;
QString gCommunityName;
std::array<QString, kBookmarkSlots> gBookmarkText;
std::array<QString, kBookmarkSlots> gBookmarkSection;
std::array<QString, kBookmarkSlots> gBookmarkPage;
std::array<QString, kBookmarkSlots> gBookmarkID;
std::array<QString, 3> gGotoChoices;
std::array<QString, kFeastCount + 1> gFeastNames;
std::array<QString, kFeastCount + 1> gFeastDates;
QStringList gFeastWritings;
std::array<QString, kQueryRows> gQueryTerms;

void resetGlobals()
{
    gDisplay = DisplaySettings{};
    gDisplayBusy = gIgnoreEvents = gQueryActive = false;
    gCommunityName.clear();
    for (int i = 0; i < kBookmarkSlots; ++i) {
        gBookmarkText[i].clear();
        gBookmarkSection[i].clear();
        gBookmarkPage[i].clear();
        gBookmarkID[i].clear();
    }
    gGotoChoices = {};
    gFeastNames = {};
    gFeastDates = {};
    gFeastWritings.clear();
    gQueryTerms = {};
}

void BuildFixedTables()
{
    gIgnoreEvents = false;
    gGotoChoices[1] = QStringLiteral("Top");
    gGotoChoices[2] = QStringLiteral("Bottom");

    static const char* const names[kFeastCount] = {
        "Splendor",   "Glory",  "Beauty",      "Grandeur", "Light",     "Mercy", "Words",
        "Perfection", "Names",  "Might",       "Will",     "Knowledge", "Power", "Speech",
        "Questions",  "Honour", "Sovereignty", "Dominion", "Loftiness"};
    static const char* const dates[kFeastCount] = {
        "March 21",     "April 9",    "April 28",   "May 17",      "June 5",
        "June 24",      "July 13",    "August 1",   "August 20",   "September 8",
        "September 27", "October 16", "November 4", "November 23", "December 12",
        "December 31",  "January 19", "February 7", "March 2"};
    for (int i = 0; i < kFeastCount; ++i) {
        gFeastNames[i + 1] = QString::fromLatin1(names[i]);
        gFeastDates[i + 1] = QString::fromLatin1(dates[i]);
    }
}

} // namespace velmora
