// The questions the host asks GetInfos when it loads an engineer library, each
// with the answer both engineers give; every other code is answered 0. The
// engineers' export answers from this table and the host side asks its codes.
#pragma once

#include <cstdint>

namespace vek {

struct HostInfoAnswer {
    int32_t code;
    int32_t answer;
};

inline constexpr HostInfoAnswer kHostInfoAnswers[] = {{0, 768}, {2, 256}, {6, 2}, {7, 243}};

constexpr int32_t HostInfoAnswerOf(int32_t code) {
    for (const HostInfoAnswer& info : kHostInfoAnswers)
        if (info.code == code) return info.answer;
    return 0;
}

}  // namespace vek
