// Sample bytes as a stream delivers them: 16-bit samples, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek::testing {

inline std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return bytes;
}

inline std::vector<uint8_t> Constant16(int16_t value, size_t samples) {
    return Samples16(std::vector<int16_t>(samples, value));
}

}  // namespace vek::testing
