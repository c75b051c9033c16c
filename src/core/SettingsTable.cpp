/*
 * Turns a constexpr list of settings into rows that convert between stored text and typed members
 * of ReaderState and its DisplaySettings. Each row ties a key, a text form, a default and a range
 * to a pointer to the member it fills. For reading, setSetting has fieldOf resolve that pointer to
 * an address and setField parse the text into it; settingText goes the other way. The full list is
 * built on first use and then shared, and the DisplaySettings constructor walks it too, so
 * defaults live in one place.
 */
#include "SettingsTable.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace velmora
{

namespace
{
// Merges several lambdas into one callable, so that std::visit picks the branch by overload
// resolution on the held type.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without class template argument deduction for aggregates.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

using enum SettingType;
using D = DisplaySettings;
using R = ReaderState;
// 4294967295, exactly the largest quint32, so the colour rows just pass rangeFits<quint32>; an int
// could not hold it.
constexpr qint64 kMaxColor = 0xFFFFFFFF;
// It ends in a blank, so that the user only has to add the place.
constexpr QStringView kDefaultCommunity =
    u"The Local Spiritual Assembly of the Bah\u00e1'\u00eds of ";

// clang-format off
constexpr SettingRow kKeys[] = {
    // key as stored       type         default             range         fills
    {u"ForeColor",         Decimal,     u"16777215",        0, kMaxColor, &D::ForeColor},
    {u"BackColor",         Decimal,     u"16711680",        0, kMaxColor, &D::BackColor},
    {u"FontName",          Name,        u"Times New Roman", 0, 0,         &D::FontName},
    {u"FontSize",          Decimal,     u"12",              1, 400,       &D::FontSize},
    {u"FontBold",          DecimalFlag, u"0",               0, 0,         &D::FontBold},
    {u"FontItalic",        DecimalFlag, u"0",               0, 0,         &D::FontItalic},
    {u"ParagraphsPerPage", Decimal,     u"3",               1, 10,        &D::ParagraphsPerPage},
    {u"NoteHeight",        Decimal,     u"500",             0, 32767,     &D::NoteHeight},
    {u"ViewNote",          TrueFalse,   u"True",            0, 0,         &D::ViewNote},
    {u"Communityname",     Text,        kDefaultCommunity,  0, 0,         &R::gCommunityName},
};
// Each bookmark slot n has these four keys, the key ending in n's digit.
constexpr SettingRow kSlotKeys[] = {
    {u"BookMarkText",      Text,        u"",                0, 0,         &R::gBookmarkText},
    {u"BookMarkSection",   Text,        u"",                0, 0,         &R::gBookmarkSection},
    {u"BookMarkPage",      Text,        u"",                0, 0,         &R::gBookmarkPage},
    {u"BookMarkID",        Text,        u"",                0, 0,         &R::gBookmarkID},
};
// clang-format on

template <class N> constexpr bool rangeFits(const SettingRow& row)
{
    return row.low <= row.high && row.low >= qint64(std::numeric_limits<N>::min()) &&
           row.high <= qint64(std::numeric_limits<N>::max());
}

// A row whose type does not suit its field would read or write the wrong text form, and a range
// wider than its field would wrap on load.
constexpr bool rowIsSound(const SettingRow& row)
{
    // The exact member types win over the generic lambda, which takes the rest: the QString
    // members and the bookmark arrays. A member of a new numeric type would land there too and
    // fail the build until it gets its own branch.
    return std::visit(
        Overloaded{[&](bool D::*) { return row.type == DecimalFlag || row.type == TrueFalse; },
                   [&](int D::*) { return row.type == Decimal && rangeFits<int>(row); },
                   [&](quint32 D::*) { return row.type == Decimal && rangeFits<quint32>(row); },
                   [&](const auto&) { return row.type == Text || row.type == Name; }},
        row.field);
}
static_assert(std::ranges::all_of(kKeys, rowIsSound) && std::ranges::all_of(kSlotKeys, rowIsSound));

using FieldRef = std::variant<QString*, int*, quint32*, bool*>;

// A display row's field lives in display; the others need state, and without one (the
// defaults of a DisplaySettings) they have no field.
std::optional<FieldRef> fieldOf(const SettingRow& row, DisplaySettings& display, ReaderState* state)
{
    return std::visit(
        Overloaded{[&]<class T>(T DisplaySettings::*member) -> std::optional<FieldRef> {
                       return FieldRef(&(display.*member));
                   },
                   [&](QString ReaderState::*text) -> std::optional<FieldRef> {
                       if (!state)
                           return std::nullopt;
                       return FieldRef(&(state->*text));
                   },
                   [&](std::array<QString, kBookmarkSlots> ReaderState::*table)
                       -> std::optional<FieldRef> {
                       if (!state)
                           return std::nullopt;
                       // The slot is not checked here: a row must carry a slot from 0 to
                       // kBookmarkSlots - 1, as settingsTable() sets it.
                       return FieldRef(&(state->*table)[size_t(row.slot)]);
                   }},
        row.field);
}

// The decimal form takes -1 as true and 0 as false; "1" is refused, not read as true. The word
// form takes no numbers.
std::optional<bool> readFlag(SettingType type, const QString& trimmed)
{
    if (type == TrueFalse) {
        if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok || (value != 0 && value != -1))
        return std::nullopt;
    return value != 0;
}

// Writes exactly the forms readFlag accepts, so a saved flag loads back unchanged.
QString flagText(SettingType type, bool on)
{
    if (type == TrueFalse)
        return on ? QStringLiteral("True") : QStringLiteral("False");
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

// Out of range means refused, not clamped: a FontSize of "401" gives nothing, as does "12.5",
// which is no whole number.
std::optional<qint64> readDecimal(const SettingRow& row, const QString& trimmed)
{
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < row.low || value > row.high)
        return std::nullopt;
    return value;
}

// On false the field keeps its old value, so a caller can try again with the default, as
// LoadSettings does.
bool setField(const SettingRow& row, const QString& text, const FieldRef& field)
{
    const QString trimmed = text.trimmed();
    return std::visit(Overloaded{[&](QString* f) {
                                     // Only a Name must not be blank; a Text may be, as the
                                     // bookmark defaults are. The untrimmed text is stored, which
                                     // keeps the blank at the end of the default community name.
                                     if (row.type == Name && trimmed.isEmpty())
                                         return false;
                                     *f = text;
                                     return true;
                                 },
                                 [&](bool* f) {
                                     const std::optional<bool> flag = readFlag(row.type, trimmed);
                                     *f = flag.value_or(*f);
                                     return flag.has_value();
                                 },
                                 [&]<class N>(N* f) {
                                     // The cast cannot wrap: readDecimal has checked the row's
                                     // range, and the static_assert has checked that range against
                                     // N.
                                     const std::optional<qint64> n = readDecimal(row, trimmed);
                                     *f = n ? N(*n) : *f;
                                     return n.has_value();
                                 }},
                      field);
}
} // namespace

// Slot 3 of BookMarkID gives "BookMarkID3"; a negative slot marks a row without a number.
QString SettingRow::key() const
{
    return slot < 0 ? name.toString() : name.toString() + QString::number(slot);
}

bool SettingRow::fillsDisplay() const
{
    return !std::holds_alternative<QString ReaderState::*>(field) &&
           !std::holds_alternative<std::array<QString, kBookmarkSlots> ReaderState::*>(field);
}

std::span<const SettingRow> settingsTable()
{
    // Built once and never changed afterwards, so the returned span stays valid. The lambda must
    // not construct a DisplaySettings, whose constructor would re-enter this function during the
    // initialisation.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> all(std::begin(kKeys), std::end(kKeys));
        for (int n = 0; n < kBookmarkSlots; ++n) {
            // Copied by value, since the constexpr row cannot take the slot number.
            for (SettingRow row : kSlotKeys) {
                row.slot = n;
                all.push_back(row);
            }
        }
        return all;
    }();
    return rows;
}

QString settingText(const SettingRow& row, const ReaderState& state)
{
    // An int or quint32 matches the generic lambda exactly and so never converts to bool. A true
    // FontBold gives "-1", a true ViewNote "True".
    auto text = Overloaded{[](const QString& value) { return value; },
                           [&](bool flag) { return flagText(row.type, flag); },
                           [](auto number) { return QString::number(number); }};
    return std::visit(Overloaded{[&]<class T>(T DisplaySettings::*member) {
                                     return text(state.gDisplay.*member);
                                 },
                                 [&](QString ReaderState::*member) { return state.*member; },
                                 [&](std::array<QString, kBookmarkSlots> ReaderState::*table) {
                                     return (state.*table)[size_t(row.slot)];
                                 }},
                      row.field);
}

bool setSetting(const SettingRow& row, const QString& text, ReaderState& state)
{
    // With a state given, fieldOf finds a field for every row, so the optional can be dereferenced
    // unchecked.
    return setField(row, text, *fieldOf(row, state.gDisplay, &state));
}

bool setSetting(const SettingRow& row, const QString& text, DisplaySettings& display)
{
    const std::optional<FieldRef> field = fieldOf(row, display, nullptr);
    // A community name or bookmark row has no field here and gives false, with display untouched.
    return field && setField(row, text, *field);
}

DisplaySettings::DisplaySettings()
{
    // The result of setSetting is not looked at, and the static_assert does not cover default
    // texts, so a new row's default must convert within its own range.
    for (const SettingRow& row : settingsTable()) {
        if (row.fillsDisplay())
            setSetting(row, row.defaultText.toString(), *this);
    }
}

} // namespace velmora
