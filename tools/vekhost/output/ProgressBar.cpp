/*
 * Redraws one terminal line in place by starting each drawing with a carriage return, and only
 * when the tenth of a percent shown has changed, so frequent updates cost little.
 */
#include "tools/vekhost/output/ProgressBar.h"

#include <algorithm>

#include "platform/Console.h"
#include "platform/FileKinds.h"

namespace vekhost {

namespace {
constexpr int kBarWidth = 40;
}

bool IsTerminal(std::FILE* stream) { return stream != nullptr && vek::platform::IsTerminal(stream); }

ProgressBar::ProgressBar(std::FILE* out, bool enabled, int64_t shownFromMs)
    : out_(out), enabled_(enabled && IsTerminal(out)), shownFromMs_(shownFromMs) {}

void ProgressBar::Update(int64_t doneMs, int64_t expectedMs) {
    if (!enabled_ || expectedMs < shownFromMs_ || expectedMs <= 0) return;
    // Capped because a render can outrun its expected length. 1500 ms of 6000 gives 250 permille:
    // 10 of 40 cells filled and 25%.
    const int permille = int(std::min<int64_t>(1000, doneMs * 1000 / expectedMs));
    if (permille == lastPermille_) return;
    lastPermille_ = permille;
    const int filled = permille * kBarWidth / 1000;
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    vek::platform::PrintText(out_, "\r[%s] %3d%%  %.1f s of %.1f s", bar, permille / 10, double(doneMs) / 1000.0,
                             double(expectedMs) / 1000.0);
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (!drawn_) return;
    // Overwrites the line with 72 blanks, more than a drawn bar of ten minutes takes, and returns
    // to its start.
    vek::platform::PrintText(out_, "\r%*s\r", kBarWidth + 32, "");
    std::fflush(out_);
    drawn_ = false;
    lastPermille_ = -1;  // drawn again in full by the next update
}

}  // namespace vekhost
