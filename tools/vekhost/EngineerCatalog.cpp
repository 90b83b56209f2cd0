/*
 * Turns bare action and expression codes into described entries, and resolves a name given by the
 * user back to one of them. DescribeAce joins a built-in table with the library's own Infos record
 * for one code, and FindAce then searches the entries gathered in an EngineerDescription: first by
 * code, then by whole name, then by last menu item. Comparison of names ignores case throughout.
 * The tables are constant and nothing is kept between calls, so the order of calls does not
 * matter.
 */
#include "tools/vekhost/EngineerCatalog.h"

#include <cctype>
#include <cstdlib>

#include "advsound/AdvSoundEngineer.h"
#include "engineer/Boundary.h"
#include "wave/WaveEngineer.h"

namespace vekhost {

namespace {

constexpr uint32_t kAdvancedSound = vek::FourCC('V', 'E', 'A', 'S');
constexpr uint32_t kWave = vek::FourCC('V', 'E', 'W', 'V');

// What the host knows of each engineer's entries beyond what the library
// answers: the editor's menu names and the display texts. Parameter types
// here are used only when the library's Infos export gives none (the Wave
// engineer's are inert).
struct KnownAce {
    // The identifier, the expression flag and the code together form the key. Actions and
    // expressions are numbered separately: for kAdvancedSound, code 0 is both the action "Add
    // Sound %0 to cache with ID %1" and the expression "SoundIDLastDeck(".
    uint32_t identifier;
    bool expression;
    int16_t code;
    // Must not be null, because DescribeAce assigns it to a std::string without a check; menuPath
    // may be null.
    const char* displayText;
    const char* menuPath;
    AceRole role;
    // How many leading elements of paramTypes count. The rest are zero-filled and must not be read
    // as types, and a row can describe at most five parameters.
    int paramCount;
    int16_t paramTypes[5];
};

// Each key may appear once only: FindKnown stops at the first match, so a second row with the same
// key would never be used.
const KnownAce kKnownAces[] = {
    {kAdvancedSound, false, 0, "Add Sound %0 to cache with ID %1", "Add Sound to Cache", AceRole::AddToCache, 2,
     {kTypeFile, kTypeText}},
    {kAdvancedSound, false, 1, "Play Sound ID %0", "Play Sound (simple)", AceRole::Play, 1, {kTypeText}},
    {kAdvancedSound, false, 2, "Play Sound ID %0 looping %1 times", "Play Sound Looped (simple)", AceRole::Play, 2,
     {kTypeText, kTypeInteger}},
    {kAdvancedSound, false, 3, "Play Sound ID %0 with volume %1 and pan %2", "Play Sound (w/ vol & pan)",
     AceRole::Play, 3, {kTypeText, kTypeInteger, kTypeInteger}},
    {kAdvancedSound, false, 4, "Play Sound ID %0 with volume %1 and pan %2 looping %3 times",
     "Play Sound Looped (w/ vol & pan)", AceRole::Play, 4, {kTypeText, kTypeInteger, kTypeInteger, kTypeInteger}},
    {kAdvancedSound, false, 5, "Add Sound %0 to cache with ID %1 and extension mask %2",
     "Add Sound to Cache (masked extension)", AceRole::AddToCache, 3, {kTypeFile, kTypeText, kTypeText}},
    {kAdvancedSound, false, 6, "Enable Caching", "Traditional Engineer Options > Enable Caching", AceRole::Other, 0,
     {}},
    {kAdvancedSound, false, 7, "Disable Caching", "Traditional Engineer Options > Disable Caching", AceRole::Other, 0,
     {}},
    {kAdvancedSound, false, 8, "Set Engineer Filetypes", "Traditional Engineer Options > Set Filetypes",
     AceRole::Other, 1, {kTypeText}},
    {kAdvancedSound, false, 9, "Play Sound ID %0 at Frequency * %1",
     "Play With Altered Frequency > Play Sound (simple)", AceRole::Play, 2, {kTypeText, kTypeInteger}},
    {kAdvancedSound, false, 10, "Play Sound ID %0 looping %1 times with Frequency * %2",
     "Play With Altered Frequency > Play Sound Looped (simple)", AceRole::Play, 3,
     {kTypeText, kTypeInteger, kTypeInteger}},
    {kAdvancedSound, false, 11, "Play Sound ID %0 with volume %1 and pan %2 with Frequency * %3",
     "Play With Altered Frequency > Play Sound (w/ vol & pan)", AceRole::Play, 4,
     {kTypeText, kTypeInteger, kTypeInteger, kTypeInteger}},
    {kAdvancedSound, false, 12, "Play Sound ID %0 with volume %1 and pan %2 looping %3 times with Frequency * %4",
     "Play With Altered Frequency > Play Sound Looped (w/ vol & pan)", AceRole::Play, 5,
     {kTypeText, kTypeInteger, kTypeInteger, kTypeInteger, kTypeInteger}},
    {kAdvancedSound, true, 0, "SoundIDLastDeck(", "Last Deck of a Played Sound", AceRole::Other, 1,
     {kTypeExpressionText}},
    {kWave, false, 0, "Set Engineer Filetypes", nullptr, AceRole::Other, 1, {kTypeText}},
    {kWave, false, 1, "Enable Caching", nullptr, AceRole::Other, 0, {}},
    {kWave, false, 2, "Disable Caching", nullptr, AceRole::Other, 0, {}},
};

struct KnownDefaults {
    uint32_t identifier;
    StoredDefaults defaults;
};

// The Advanced Sound engineer's editor fills new objects with ".wav .aiff";
// the Wave engineer has no editor, and plays wave files.
const KnownDefaults kKnownDefaults[] = {
    {kAdvancedSound, {vek::kAdvSoundDefaultExtensionList, false}},
    {kWave, {vek::kWaveDefaultExtensionList, false}},
};

const KnownAce* FindKnown(uint32_t identifier, bool expression, int16_t code) {
    for (const KnownAce& known : kKnownAces)
        if (known.identifier == identifier && known.expression == expression && known.code == code) return &known;
    return nullptr;
}

// Upper limit for the parameter count an Infos record may claim. With three leading values and at
// most nine types, DescribeAce reads no further than twelve values.
constexpr int kMaxDeclaredParams = 9;

std::string Lower(const std::string& text) {
    std::string out = text;
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF, which bytes above 127 would become.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The part after the last separator, or the whole path if it has none, so a top-level item is its
// own last item.
std::string LastMenuItem(const std::string& path) {
    const size_t at = path.rfind(kMenuSeparator);
    return at == std::string::npos ? path : path.substr(at + std::string(kMenuSeparator).size());
}

// "12" -> 12; anything but plain digits -> -1.
int CodeOf(const std::string& text) {
    // Four digits at most keeps atoi well inside the range of int: "9999" is accepted, "12345"
    // gives -1.
    if (text.empty() || text.size() > 4) return -1;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::atoi(text.c_str());
}

// The pointer leads into the vector passed in, so it holds only while that vector lives and is not
// changed.
const AceEntry* ByCode(const std::vector<AceEntry>& entries, int code) {
    for (const AceEntry& entry : entries)
        if (entry.code == code) return &entry;
    return nullptr;
}

// Only the text is lowered, so the prefix must be given in lower case or it can never match.
bool StartsWith(const std::string& text, const char* prefix) { return Lower(text).rfind(prefix, 0) == 0; }

}  // namespace

std::string AceEntry::Title() const {
    if (!menuPath.empty()) return menuPath;
    if (!displayText.empty()) return displayText;
    // The last resort is written in the form FindAce accepts, such as "action:7", so a title can
    // be given back as a name.
    return std::string(expression ? "expression:" : "action:") + std::to_string(code);
}

std::string TypeName(int16_t type) {
    switch (type) {
        case kTypeFile: return "file";
        case kTypeText:
        case kTypeExpressionText: return "text";
        case kTypeInteger: return "integer";
        default: return "type " + std::to_string(type);
    }
}

// Names and role can come only from the table, while parameter types come from the library first
// and the table second. An entry found in neither still carries its code and expression flag.
AceEntry DescribeAce(uint32_t identifier, bool expression, int16_t code, const uint16_t* infos) {
    AceEntry entry;
    entry.expression = expression;
    entry.code = code;
    const KnownAce* known = FindKnown(identifier, expression, code);
    if (known != nullptr) {
        entry.displayText = known->displayText;
        if (known->menuPath != nullptr) entry.menuPath = known->menuPath;
        entry.role = known->role;
    }
    // The record is used only if it is about this code and its count is plausible. infos[0] is the
    // code, infos[2] the parameter count, and the types start at infos[3]; the cast makes a
    // negative code comparable. A count of 10 or more is rejected before any type is read, and the
    // table row is used instead.
    if (infos != nullptr && int16_t(infos[0]) == code && infos[2] <= kMaxDeclaredParams) {
        entry.paramTypes.assign(infos + 3, infos + 3 + infos[2]);
        entry.typesKnown = true;
    } else if (known != nullptr) {
        entry.paramTypes.assign(known->paramTypes, known->paramTypes + known->paramCount);
        entry.typesKnown = true;
    }
    return entry;
}

StoredDefaults DefaultStoredData(uint32_t identifier) {
    for (const KnownDefaults& known : kKnownDefaults)
        if (known.identifier == identifier) return known.defaults;
    return {"", false};
}

bool DecodesThroughLibsndfile(uint32_t identifier) { return identifier == kAdvancedSound; }

// Returns a pointer into the engineer's own lists, or null with the reason in why. On success why
// is left as it was.
const AceEntry* FindAce(const EngineerDescription& engineer, const std::string& name, std::string& why) {
    const std::string lower = Lower(name);
    // Anything that reads as a code is settled here and never reaches the search by text. A bare
    // "0" means action 0; expression 0 has to be written "expression:0".
    if (StartsWith(name, "expression:") || StartsWith(name, "action:") || CodeOf(name) >= 0) {
        const bool expression = StartsWith(name, "expression:");
        const std::string digits = CodeOf(name) >= 0 ? name : name.substr(name.find(':') + 1);
        const int code = CodeOf(digits);
        // Malformed digits, as in "action:x", give -1 and end in the same message as a code that
        // does not exist.
        const AceEntry* entry = code < 0 ? nullptr : ByCode(expression ? engineer.expressions : engineer.actions, code);
        if (entry == nullptr)
            why = engineer.name + " has no " + (expression ? "expression" : "action") + " with code " + digits;
        return entry;
    }
    // Whole names are tried over both lists before any last menu item. So "Play Sound (simple)"
    // finds action 1, whose complete path it is, although action 9's path ends in the same words.
    for (const auto* list : {&engineer.actions, &engineer.expressions})
        for (const AceEntry& entry : *list)
            if (Lower(entry.displayText) == lower || (!entry.menuPath.empty() && Lower(entry.menuPath) == lower))
                return &entry;
    const AceEntry* found = nullptr;
    int matches = 0;
    // The count goes on past the first match so that an ambiguous name is refused rather than
    // resolved by list order.
    for (const auto* list : {&engineer.actions, &engineer.expressions}) {
        for (const AceEntry& entry : *list) {
            if (entry.menuPath.empty() || Lower(LastMenuItem(entry.menuPath)) != lower) continue;
            found = &entry;
            ++matches;
        }
    }
    if (matches == 1) return found;
    if (matches > 1)
        why = "\"" + name + "\" is in more than one menu of " + engineer.name + "; give its menu path";
    else
        why = engineer.name + " has no action or expression \"" + name +
              "\" (expected a menu name, a display text or a code)";
    return nullptr;
}

// Accepts the engineer's name, its file name, or the file name without its last extension:
// "a.b.dll" is also matched by "a.b", but not by "a".
bool NamesEngineer(const EngineerDescription& engineer, const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == Lower(engineer.name) || lower == Lower(engineer.file)) return true;
    const size_t dot = engineer.file.rfind('.');
    return dot != std::string::npos && lower == Lower(engineer.file.substr(0, dot));
}

}  // namespace vekhost
