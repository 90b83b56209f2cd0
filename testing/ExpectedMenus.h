// The Advanced Sound engineer's menus as the editor shows them, one line per
// item: text and menu ID, "---" for a separator, "Title >" opening a popup
// whose items are indented. Each item names the entry it runs; its menu ID is
// that entry's (the binding numbers of the names are pinned in
// tests/advsound/RegistryTest.cpp).
#pragma once

#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "framework/Ace.h"

namespace vek::testing {

inline std::string MenuItemLine(const char* text, AceKind kind, int16_t code) {
    return std::string(text) + " [" + std::to_string(MenuIdOf(kind, code)) + "]";
}
inline std::string ActionItemLine(const char* text, int16_t code) { return MenuItemLine(text, AceKind::Action, code); }

inline const std::vector<std::string> kExpectedActionMenuLines = {
    ActionItemLine("Add Sound to Cache", advsound::kAddSoundToCache),
    ActionItemLine("Add Sound to Cache (masked extension)", advsound::kAddSoundToCacheMasked),
    "---",
    ActionItemLine("Play Sound (simple)", advsound::kPlaySound),
    ActionItemLine("Play Sound Looped (simple)", advsound::kPlaySoundLooped),
    "---",
    ActionItemLine("Play Sound (w/ vol & pan)", advsound::kPlaySoundVolumePan),
    ActionItemLine("Play Sound Looped (w/ vol & pan)", advsound::kPlaySoundVolumePanLooped),
    "---",
    "Play With Altered Frequency >",
    "  " + ActionItemLine("Play Sound (simple)", advsound::kPlaySoundFrequency),
    "  " + ActionItemLine("Play Sound Looped (simple)", advsound::kPlaySoundLoopedFrequency),
    "  ---",
    "  " + ActionItemLine("Play Sound (w/ vol & pan)", advsound::kPlaySoundVolumePanFrequency),
    "  " + ActionItemLine("Play Sound Looped (w/ vol & pan)", advsound::kPlaySoundVolumePanLoopedFrequency),
    "---",
    "Traditional Engineer Options >",
    "  " + ActionItemLine("Enable Caching", advsound::kEnableCaching),
    "  " + ActionItemLine("Disable Caching", advsound::kDisableCaching),
    "  ---",
    "  " + ActionItemLine("Set Filetypes", advsound::kSetEngineerFiletypes),
};

inline const std::vector<std::string> kExpectedExpressionMenuLines = {
    MenuItemLine("Last Deck of a Played Sound", AceKind::Expression, advsound::kSoundIdLastDeck),
};

}  // namespace vek::testing
