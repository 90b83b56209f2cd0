// What a loaded engineer offers a scene: its name and its actions and
// expressions, each with the names a scene may call it by (from the
// engineer's text table) and the parameter types the library declares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Ace.h"

namespace vekhost {

// Host parameter-type codes.
constexpr int16_t kTypeFile = vek::kParamFile;
constexpr int16_t kTypeText = vek::kParamText;
constexpr int16_t kTypeInteger = vek::kParamInteger;
constexpr int16_t kTypeExpressionText = vek::kParamExpressionText;

struct AceEntry {
    bool expression = false;
    int16_t code = 0;
    std::string displayText;  // empty when the host does not know it
    std::string menuPath;     // "Play With Altered Frequency > Play Sound (simple)"; may be empty
    std::vector<int16_t> paramTypes;
    bool typesKnown = false;

    // The name a message shows: the menu path, else the display text, else the code.
    std::string Title() const;
};

struct EngineerDescription {
    std::string name;  // as VekGrabInfos reports it
    std::string file;  // library file name
    uint32_t identifier = 0;
    std::vector<AceEntry> actions;
    std::vector<AceEntry> expressions;
};

// An entry as the host sees it: the names the engineer's text table gives
// its code, and the parameter types from the library's Infos answer (code,
// flags, n, n types ...) or, when the library gives none, from the table.
AceEntry DescribeAce(uint32_t identifier, bool expression, int16_t code, const uint16_t* infos);

// The file types an engineer object starts with when a scene says nothing
// ("" for an engineer this host has no table of); caching starts off.
const char* DefaultExtensionList(uint32_t identifier);

// Whether the engineer decodes its files through libsndfile: the build's
// list says it imports libsndfile-1.dll, so what it reads is what
// libsndfile reads.
bool DecodesThroughLibsndfile(uint32_t identifier);

// The name (menu path, else display text) of the engineer's action that
// caches a file through the engineer an extension mask picks, as its text
// table declares it; null when it has none or this host has no table of it.
const char* MaskedCacheAction(uint32_t identifier);

// Finds an entry by name: "action:N" or a plain N (action code), "expression:N",
// a display text or a menu path, or the last item of a menu path when no other
// entry shares it. Letter case does not matter. Null with `why` filled when
// nothing (or more than one entry) answers.
const AceEntry* FindAce(const EngineerDescription& engineer, const std::string& name, std::string& why);

// Whether a scene's name for an object names this engineer: its reported name
// or its file name with or without the extension, in any letter case.
bool NamesEngineer(const EngineerDescription& engineer, const std::string& name);

std::string TypeName(int16_t type);

}  // namespace vekhost
