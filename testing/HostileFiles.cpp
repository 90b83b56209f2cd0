/*
 * Turns one valid file into a list of named, damaged copies. PlacesIn picks the offsets, and at
 * each of them one copy is cut short and another has a byte inverted; Filled then overwrites whole
 * stretches. Each variant starts from the untouched bytes, so damage never adds up from one to the
 * next.
 */
#include "testing/HostileFiles.h"

#include <algorithm>
#include <set>

namespace vek::testing {

namespace {

// Where the headers of the formats and their first fields lie (magic
// numbers, sizes, rates, counts, the first page or frame), then points
// further in, relative to the file's length.
std::vector<size_t> PlacesIn(size_t size) {
    std::set<size_t> places = {0,  1,  3,  4,  5,  8,  12, 16, 20, 21,  22,  24,  26,
                               28, 32, 36, 40, 42, 48, 58, 64, 80, 100, 128, 200, 512};
    for (size_t eighth = 1; eighth < 8; ++eighth) places.insert(size * eighth / 8);
    // For an empty file this wraps to the largest size_t; the filter below drops it with every
    // other place, so nothing is cut or inverted.
    places.insert(size - 1);
    std::vector<size_t> inside;
    for (size_t p : places)
        if (p < size) inside.push_back(p);
    return inside;
}

std::vector<uint8_t> Filled(std::vector<uint8_t> bytes, size_t from, size_t count, uint8_t value) {
    // A stretch that runs past the end is clipped: 512 bytes from 300 in a 600-byte file stop at
    // 600.
    const size_t end = std::min(bytes.size(), from + count);
    for (size_t i = std::min(from, end); i < end; ++i) bytes[i] = value;
    return bytes;
}

}  // namespace

std::vector<HostileFile> HostileVariantsOf(const std::vector<uint8_t>& valid) {
    std::vector<HostileFile> variants;
    const size_t size = valid.size();
    variants.push_back({"empty", {}});
    for (size_t at : PlacesIn(size)) {
        // A cut at 0 would only repeat the "empty" variant.
        if (at > 0) variants.push_back({"cut-at-" + std::to_string(at), {valid.begin(), valid.begin() + long(at)}});
        std::vector<uint8_t> inverted = valid;
        inverted[at] = uint8_t(~inverted[at]);
        variants.push_back({"inverted-at-" + std::to_string(at), inverted});
    }
    for (size_t header : {size_t(64), size_t(1024)})
        variants.push_back({"header-zeroed-" + std::to_string(header), Filled(valid, 0, header, 0)});
    variants.push_back({"middle-zeroed", Filled(valid, size / 2, 512, 0)});
    for (size_t at : {size_t(16), size / 3})
        variants.push_back({"ff-run-at-" + std::to_string(at), Filled(valid, at, 32, 0xFF)});
    std::vector<uint8_t> sprinkled = valid;
    for (size_t i = 40; i < size; i += 97) sprinkled[i] = uint8_t(~sprinkled[i]);
    variants.push_back({"inverted-every-97th", sprinkled});
    // 1000 bytes become 1500, the valid file starting again at 500.
    std::vector<uint8_t> doubled(valid.begin(), valid.begin() + long(size / 2));
    doubled.insert(doubled.end(), valid.begin(), valid.end());
    variants.push_back({"half-then-whole", doubled});
    return variants;
}

}  // namespace vek::testing
