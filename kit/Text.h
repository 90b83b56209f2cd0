// Texts as every library of the project handles them: zero-terminated strings
// of single-byte characters, copied into fields of fixed size (cut to fit, or
// refused when they do not fit), compared without regard to the case of the
// ASCII letters.
#pragma once

#include <cstddef>
#include <string>

namespace vek {

// Copies `text` and its terminator into `out`, whole; nothing for a null `out`.
void CopyWholeText(char* out, const char* text);

// At most size - 1 characters of `text` and a terminator; nothing is written
// beyond that, and nothing at all for a null `out` or a size of 0.
void CopyBoundedText(char* out, size_t size, const char* text);

// A fixed field of `size` bytes: at most size - 1 characters of `text`, the
// rest of the field zero bytes.
void CopyTextField(char* field, size_t size, const char* text);

// The refusing copy, for texts that must not be cut (a path cut short can
// name another file, an ID cut short another sound): `text` and its
// terminator when they fit in `size` bytes; false, and the field untouched,
// when they do not, or for a null `text` or `field`.
bool CopyWholeTextIfFits(char* field, size_t size, const char* text);
template <size_t N>
bool CopyWholeTextIfFits(char (&field)[N], const char* text) {
    return CopyWholeTextIfFits(field, N, text);
}

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Byte by byte with A to Z taken as a to z.
bool SameIgnoringAsciiCase(const char* a, const char* b);
// Below, at or above 0 as `a` sorts before, with or after `b`, with A to Z
// taken as a to z and the bytes compared as unsigned.
int CompareIgnoringAsciiCase(const char* a, const char* b);
std::string LowerAsciiText(std::string text);

// `text` between double quotes, as messages name what the author wrote.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace vek
