/*
 * Picks the vector path as the lower of two values: what the processor reports, asked once and
 * kept, and a limit that starts from the environment and can be replaced while the program runs.
 * Each value is made at its first use, so a static object's constructor can ask too.
 */
#include "platform/Processor.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vek::platform {

namespace {

VectorPath AskProcessor() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? VectorPath::Avx2 : VectorPath::Sse2;
#elif defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return VectorPath::Avx2;
    return __builtin_cpu_supports("sse2") ? VectorPath::Sse2 : VectorPath::Reference;
#else
    return VectorPath::Reference;
#endif
}

// An unset variable or an unknown word sets no limit. Letter case counts: "SSE2" leaves the path
// at Avx2.
VectorPath LimitFromEnvironment() {
    const char* value = std::getenv("VEK_VECTOR_PATH");
    if (value == nullptr) return VectorPath::Avx2;
    if (std::strcmp(value, "reference") == 0) return VectorPath::Reference;
    if (std::strcmp(value, "sse2") == 0) return VectorPath::Sse2;
    return VectorPath::Avx2;
}

// Read at the first question, which may come before main (a static's first
// value), where the processor's features must be read first.
std::atomic<int>& Limit() {
    static std::atomic<int> limit{int(LimitFromEnvironment())};
    return limit;
}

}  // namespace

VectorPath ProcessorVectorPath() {
    static const VectorPath path = AskProcessor();
    return path;
}

VectorPath VectorPathInUse() {
    const int limit = Limit().load(std::memory_order_relaxed);
    const int processor = int(ProcessorVectorPath());
    // With limit Avx2 (2) and processor Sse2 (1), the answer is Sse2.
    return VectorPath(limit < processor ? limit : processor);
}

void LimitVectorPath(VectorPath widest) { Limit().store(int(widest), std::memory_order_relaxed); }

}  // namespace vek::platform
