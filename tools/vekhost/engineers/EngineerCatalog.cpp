/*
 * Joins two sources about an engineer: the text tables built into the host, looked up by
 * identifier, and what the library itself declares. DescribeAce merges them into one entry, and
 * FindAce later searches such entries for the name a scene uses. An identifier without a table is
 * no error: its entries keep their code and any types the library gave, and Title falls back to
 * the code. The tables are only read, so the calls here share no changing state.
 */
#include "tools/vekhost/engineers/EngineerCatalog.h"

#include <cctype>
#include <cstdlib>

#include "kit/Text.h"
#include "vek/BuiltEngineerTexts.h"
#include "vek/BuiltEngineers.h"

namespace vekhost {

namespace {

// The engineers this host knows the text tables of: every engineer the
// build makes.
using KnownEngineer = vek::BuiltEngineerTexts;

const KnownEngineer* FindKnown(uint32_t identifier) {
    for (const KnownEngineer& known : vek::kBuiltEngineerTexts)
        if (known.identifier == identifier) return &known;
    return nullptr;
}

std::string Lower(const std::string& text) { return vek::LowerAsciiText(text); }

std::string LastMenuItem(const std::string& path) {
    const std::string separator = vek::kMenuPathSeparator;
    const size_t at = path.rfind(separator);
    return at == std::string::npos ? path : path.substr(at + separator.size());
}

// "12" -> 12; anything but plain digits -> -1.
int CodeOf(const std::string& text) {
    // Four digits at most keeps the value within 9999, which atoi and the int16_t codes can both
    // hold. A sign or a space also gives -1.
    if (text.empty() || text.size() > 4) return -1;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::atoi(text.c_str());
}

const AceEntry* ByCode(const std::vector<AceEntry>& entries, int code) {
    for (const AceEntry& entry : entries)
        if (entry.code == code) return &entry;
    return nullptr;
}

// `prefix` must be given in lower case, as only `text` is lowered.
bool StartsWith(const std::string& text, const char* prefix) { return Lower(text).rfind(prefix, 0) == 0; }

}  // namespace

std::string AceEntry::Title() const {
    if (!menuPath.empty()) return menuPath;
    if (!displayText.empty()) return displayText;
    // FindAce takes this form back: "action:12" finds the action with code 12.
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

AceEntry DescribeAce(uint32_t identifier, bool expression, int16_t code, const uint16_t* infos) {
    AceEntry entry;
    entry.expression = expression;
    entry.code = code;
    const KnownEngineer* engineer = FindKnown(identifier);
    const vek::AceText* row =
        engineer == nullptr
            ? nullptr
            : vek::RowOf(engineer->table, expression ? vek::AceKind::Expression : vek::AceKind::Action, code);
    if (row != nullptr) {
        entry.displayText = row->displayText;
        if (row->menuPath != nullptr) entry.menuPath = row->menuPath;
    }
    // The code must match and the count must be within kMaxParams before any type is read;
    // otherwise the table's row is used. An answer of {12, 0, 2, a, b} for code 12 gives the types
    // a and b. A count of 0 still sets typesKnown, which tells "takes no parameters" from "not
    // known". The cast lets a negative code compare equal to its unsigned form.
    if (infos != nullptr && int16_t(infos[0]) == code && infos[2] <= vek::kMaxParams) {
        entry.paramTypes.assign(infos + 3, infos + 3 + infos[2]);
        entry.typesKnown = true;
    } else if (row != nullptr) {
        for (int i = 0; i < row->params.count; ++i) entry.paramTypes.push_back(row->params.params[i].type);
        entry.typesKnown = true;
    }
    return entry;
}

const char* DefaultExtensionList(uint32_t identifier) {
    const KnownEngineer* engineer = FindKnown(identifier);
    return engineer == nullptr ? "" : engineer->defaultExtensions;
}

bool DecodesThroughLibsndfile(uint32_t identifier) {
    for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers)
        if (engineer.identifier == identifier)
            return (std::string(",") + engineer.imports + ",").find(",libsndfile-1.dll,") != std::string::npos;
    return false;
}

const char* MaskedCacheAction(uint32_t identifier) {
    const KnownEngineer* engineer = FindKnown(identifier);
    if (engineer == nullptr || engineer->maskedCacheAction == vek::kNoAce) return nullptr;
    // A table that sets maskedCacheAction must also hold an action row with that code, because the
    // row is read directly.
    const vek::AceText* row = vek::RowOf(engineer->table, vek::AceKind::Action, engineer->maskedCacheAction);
    return row->menuPath != nullptr ? row->menuPath : row->displayText;
}

// The result points into `engineer`'s own lists, so it lasts only while they live unchanged. `why`
// is written only when null is returned.
const AceEntry* FindAce(const EngineerDescription& engineer, const std::string& name, std::string& why) {
    const std::string lower = Lower(name);
    if (StartsWith(name, "expression:") || StartsWith(name, "action:") || CodeOf(name) >= 0) {
        const bool expression = StartsWith(name, "expression:");
        // "expression:7" leaves "7", and a plain "7" is kept whole and means an action.
        // "action:abc" leaves "abc", whose code is -1, so the message quotes it as typed.
        const std::string digits = CodeOf(name) >= 0 ? name : name.substr(name.find(':') + 1);
        const int code = CodeOf(digits);
        const AceEntry* entry = code < 0 ? nullptr : ByCode(expression ? engineer.expressions : engineer.actions, code);
        if (entry == nullptr)
            why = engineer.name + " has no " + (expression ? "expression" : "action") + " with code " + digits;
        return entry;
    }
    // Whole names are tried before last menu items, and the first match wins, actions before
    // expressions. The loop holds pointers to the lists because copies would leave the returned
    // address dangling.
    for (const auto* list : {&engineer.actions, &engineer.expressions})
        for (const AceEntry& entry : *list)
            if (Lower(entry.displayText) == lower || (!entry.menuPath.empty() && Lower(entry.menuPath) == lower))
                return &entry;
    // Matches are counted to the end, not stopped at the first: one item name under two menus
    // gives 2, and the author is asked for the menu path instead of getting an arbitrary entry.
    const AceEntry* found = nullptr;
    int matches = 0;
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

bool NamesEngineer(const EngineerDescription& engineer, const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == Lower(engineer.name) || lower == Lower(engineer.file)) return true;
    // Only the last extension is dropped, so "a.b.c" also answers to "a.b" but not to "a".
    const size_t dot = engineer.file.rfind('.');
    return dot != std::string::npos && lower == Lower(engineer.file.substr(0, dot));
}

}  // namespace vekhost
