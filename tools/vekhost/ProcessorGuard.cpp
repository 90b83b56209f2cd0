// vekhost_core is built for SSE2 (see CMakeLists.txt: the mixer rounds alike
// on every build only in SSE registers), so on a 32-bit processor without
// SSE2 vekhost would stop at its first such instruction, which may come
// before main, in a static's first value. This file is built without SSE2
// and asks the processor before any of that code runs, as the Advanced Sound
// engineer asks before its vector loops; where the engineer can fall back to
// its plain loops, vekhost cannot, so it says so and stops.
#include <cstdio>
#include <cstdlib>

#include "platform/Processor.h"
#include "tools/vekhost/commands/ExitCodes.h"

namespace {

// Priority 101 runs it before the constructors of default priority, among
// them every static of vekhost_core; the C and C++ runtimes, whose statics
// may come first, are built for any x86 processor.
__attribute__((constructor(101))) void StopWithoutSse2() {
#if defined(__i386__)
    if (vek::platform::ProcessorVectorPath() != vek::platform::VectorPath::Reference) return;
    std::fputs(
        "vekhost: this processor has no SSE2, which vekhost needs (it mixes in SSE2's registers, so that every "
        "machine renders alike). The Vek engineers themselves play on it.\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(vekhost::kExitFailure);
#endif
}

}  // namespace
