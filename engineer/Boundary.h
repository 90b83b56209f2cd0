// Conventions for everything that crosses a library boundary.
//
// - Every exported function, every host routine and every callback stored in a
//   record uses the stdcall convention (callee cleans the stack), except the
//   variadic AudioCore::ReportError.
// - AudioCore and CVekEditDll are reached through their virtual tables by
//   position; the compiler's member-function convention applies to them.
// - Records are plain structs of little-endian 32-bit fields in a 32-bit
//   process; their sizes and offsets are checked next to each definition with
//   VEK_BINDING_ASSERT. A 64-bit build (the Linux host build) keeps every
//   field and its order, with pointers of its own width; it talks only to
//   itself, never to the real host or core.
// - No C++ exception crosses a boundary.
#pragma once

#include <cstddef>
#include <cstdint>

// stdcall exists only on i386; other targets have one calling convention.
#if defined(__i386__) && defined(_WIN32)
#define VEK_STDCALL __stdcall
#elif defined(__i386__)
#define VEK_STDCALL __attribute__((stdcall))
#else
#define VEK_STDCALL
#endif

#if defined(_WIN32)
#define VEK_EXPORT
#else
#define VEK_EXPORT __attribute__((visibility("default")))
#endif

namespace vek {

// True where the records have the binding layout: in a 32-bit process, as the
// host and the audio core are.
constexpr bool kBindingLayout = sizeof(void*) == 4;

// A value the host passes in a 32-bit word that may also hold a pointer: an
// action's parameters, a fetched parameter (a text parameter is a pointer to
// its text). 32 bits where the layout is binding, pointer-wide elsewhere, so
// that no build cuts a pointer short.
using HostValue = intptr_t;
static_assert(sizeof(HostValue) == sizeof(void*), "a host value holds a pointer");

// A text parameter as the host passes it, and the text it points to.
inline HostValue HostValueOfText(const char* text) { return reinterpret_cast<HostValue>(text); }
inline const char* TextOfHostValue(HostValue value) { return reinterpret_cast<const char*>(value); }

// Four-character constants: the first character is the most significant byte.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// Paths and sound IDs live in fixed fields of this many characters, terminator included.
constexpr size_t kTextFieldSize = 260;

}  // namespace vek

// A size or offset of a binding layout: checked wherever the build is 32-bit.
#define VEK_BINDING_ASSERT(condition, message) static_assert(!vek::kBindingLayout || (condition), message)
