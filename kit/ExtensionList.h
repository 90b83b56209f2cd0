// The extension-list text: extensions each introduced by a dot and separated
// by blanks, as ".it .xm .mod .s3m", as the action "Set Engineer Filetypes"
// and the engineers' default lists write it. Extensions are handed on
// without the dot, and stored in 13-byte slots. The editor's file-type dialog
// writes the same slots as another grammar, "it, xm, mod, s3m":
// editlib/FileTypeList.h.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace vek {

// Calls visit(const char* extension) for each extension of text, in order, and
// answers how many there were. A text without a dot yields none; a dot with
// nothing after it ends the list; within one extension everything from the
// first blank to the next dot is skipped. The visited text lives only during
// the call.
template <typename Visit>
int ForEachExtension(const char* text, Visit&& visit) {
    if (text == nullptr) return 0;
    std::string copy(text);
    int count = 0;
    size_t at = 0;
    for (;;) {
        const size_t dot = copy.find('.', at);
        if (dot == std::string::npos || dot + 1 >= copy.size()) break;
        const size_t start = dot + 1;
        const size_t nextDot = copy.find('.', start);
        size_t end = nextDot == std::string::npos ? copy.size() : nextDot;
        const size_t blank = copy.find(' ', start);
        if (blank != std::string::npos && blank < end) end = blank;
        const std::string extension = copy.substr(start, end - start);
        visit(extension.c_str());
        ++count;
        if (nextDot == std::string::npos) break;
        at = nextDot;
    }
    return count;
}

// An extension slot of the engineer records, the stored object data and the
// file-type dialog: 13 bytes, at most 12 characters and a terminating zero.
constexpr size_t kExtensionSlotBytes = 13;
constexpr size_t kExtensionSlotChars = kExtensionSlotBytes - 1;

// The one routine that writes a slot's characters: the first 12 of the
// `length` characters at `text`, then zero bytes up to the 12th. The 13th
// byte, the slot's terminator, is its owner's: the file-type dialog never
// writes it (the engineer keeps it zero), CopyExtensionSlot writes it.
inline void WriteSlotCharacters(char* slot, const char* text, size_t length) {
    for (size_t i = 0; i < kExtensionSlotChars; ++i) slot[i] = i < length ? text[i] : '\0';
}

// A whole slot from a zero-terminated text: its first 12 characters, the
// rest of the slot zero bytes.
inline void CopyExtensionSlot(char* slot, const char* text) {
    WriteSlotCharacters(slot, text, strnlen(text, kExtensionSlotChars));
    slot[kExtensionSlotChars] = '\0';
}

// The extension of a file's own name, without its dot: what follows the last
// dot, when that dot lies in the name rather than in a folder; empty otherwise.
inline std::string ExtensionOfPath(const char* path) {
    const std::string text = path != nullptr ? path : "";
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find_first_of("/\\", dot) != std::string::npos) return {};
    return text.substr(dot + 1);
}

}  // namespace vek
