// Damaged copies of a valid sound file, as a broken download, a full disk
// or a careless edit leaves them: cut short at many lengths, single bytes
// inverted where headers and their fields lie, the header zeroed, stretches
// zeroed or filled with 0xFF, bytes inverted all through the file. Made
// deterministically from the valid file, so a failing case can be made again
// from its name; any valid file can seed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek::testing {

struct HostileFile {
    std::string name;  // what was done: "cut-at-64", "inverted-at-26", "header-zeroed-64" ...
    std::vector<uint8_t> bytes;
};

std::vector<HostileFile> HostileVariantsOf(const std::vector<uint8_t>& valid);

}  // namespace vek::testing
