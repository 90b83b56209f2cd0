/*
 * Copies zero-terminated text into caller-owned memory, whole, cut or refused by length, and
 * compares or lowers it byte by byte through LowerAscii, which ignores the locale.
 */
#include "kit/Text.h"

#include <cstring>

namespace vek {

void CopyWholeText(char* out, const char* text) {
    if (out != nullptr) std::memcpy(out, text, std::strlen(text) + 1);
}

void CopyBoundedText(char* out, size_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    const size_t take = strnlen(text, size - 1);
    std::memcpy(out, text, take);
    out[take] = '\0';
}

void CopyTextField(char* field, size_t size, const char* text) {
    if (field == nullptr || size == 0) return;
    const size_t take = strnlen(text, size - 1);
    std::memcpy(field, text, take);
    // Clears to the field's end, terminator included: size 8 with "abc" writes five zero bytes.
    std::memset(field + take, 0, size - take);
}

bool CopyWholeTextIfFits(char* field, size_t size, const char* text) {
    if (field == nullptr || text == nullptr) return false;
    // A result equal to size means no terminator within size bytes: "abcd" is refused for 4 and
    // accepted for 5.
    const size_t length = strnlen(text, size);
    if (length >= size) return false;
    std::memcpy(field, text, length + 1);
    return true;
}

bool SameIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        // The bytes are equal here, so both texts end together; a shorter one differs at its
        // terminator.
        if (*a == '\0') return true;
    }
}

int CompareIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int x = static_cast<unsigned char>(LowerAscii(*a));
        const int y = static_cast<unsigned char>(LowerAscii(*b));
        if (x != y || x == 0) return x - y;
    }
}

std::string LowerAsciiText(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

}  // namespace vek
