// What the stream callbacks answer, as every engineer and core reads it.
#pragma once

#include <cstdint>

namespace vek {

constexpr int32_t kStreamOpened = 0;
constexpr int32_t kStreamOpenFailed = 1;
constexpr int32_t kSeekStored = 0;
constexpr int32_t kSeekWithoutState = 1;

}  // namespace vek
