// Each shipped library, loaded, used once and freed again and again, as the
// editor's plug-ins dialog does with every Vek*.mfx each time it opens:
// afterwards the process holds as many heap bytes, handles and TLS indexes
// as before (a process has 1088 TLS indexes; a library that kept one per
// load would end its host after about a thousand loads).
// Two control libraries show that the measure sees a leak where one is: a C
// library leaves nothing, a C++ library linked as the product libraries were
// (the runtimes static, winpthreads among them) leaves the runtime's blocks,
// two handles and a TLS index of every load.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "editlib/CVekEditDll.h"
#include "engineer/PluginInfo.h"
#include "vek/BuiltEngineers.h"

// An export as a function of its own type.
template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

namespace {

constexpr int kWarmUp = 10;
// Enough for the controls to show what they keep (two handles, a TLS index and
// the runtime's blocks each load) well above the noise; under Wine both the
// controls that keep nothing and the shipped libraries measure exactly 0.
constexpr int kCycles = 50;

struct Usage {
    int64_t heapBytes = 0;  // in busy blocks of every heap of the process
    int handles = 0;
    int64_t firstFreeTlsIndex = 0;  // rises by one for each index kept
};

// The handles the process holds, by asking each slot. A handle table gives
// out a free slot before it grows, so handles lie packed from the bottom with
// gaps only where some were closed; the scan ends a wide margin past the
// last one found instead of walking all 16,384 slots. (GetProcessHandleCount cannot bound
// it: under Wine it does not count the handles the C++ control keeps.)
int CountHandles() {
    constexpr uintptr_t kMargin = 2048 * 4;  // slots past the last handle found
    int found = 0;
    uintptr_t last = 0;
    for (uintptr_t slot = 4; slot < 0x10000 && slot <= last + kMargin; slot += 4) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(slot), &flags)) {
            ++found;
            last = slot;
        }
    }
    return found;
}

// Heap bytes in use, walked block by block; handles; the first free TLS index.
Usage Measure() {
    Usage usage;
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) usage.heapBytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    usage.handles = CountHandles();
    const DWORD index = TlsAlloc();
    usage.firstFreeTlsIndex = index;
    TlsFree(index);
    return usage;
}

std::string DistPath(const char* file) {
    const char* dist = std::getenv("VEK_DIST_DIR");
    return std::string(dist != nullptr ? dist : "") + "/" + file;
}

std::string ControlPath(const char* file) {
    const char* controls = std::getenv("VEK_UNLOAD_CONTROLS");
    return std::string(controls != nullptr ? controls : "") + "/" + file;
}

// One use of a library, as its callers make it; false when it cannot be made.
using Use = bool (*)(HMODULE);

bool GrabInformation(HMODULE module) {
    auto grab = Export<VekGrabInfosFn>(module, "VekGrabInfos");
    if (grab == nullptr) return false;
    PluginInfo info;
    GrabPluginInfo(grab, info);
    return info.name[0] != '\0';
}

bool MakeAndFreeTheEditorObject(HMODULE module) {
    using Get = CVekEditDll*(VEK_STDCALL*)();
    using Free = void(VEK_STDCALL*)(CVekEditDll*);
    auto get = Export<Get>(module, "getVekEdit");
    auto release = Export<Free>(module, "freeVekEdit");
    if (get == nullptr || release == nullptr) return false;
    CVekEditDll* object = get();
    if (object == nullptr) return false;
    release(object);
    return true;
}

bool CallTheControl(HMODULE module) {
    using Fn = int(__stdcall*)(char*, int);
    auto use = Export<Fn>(module, "ControlUse@8");
    if (use == nullptr) use = Export<Fn>(module, "ControlUse");
    char text[64];
    return use != nullptr && use(text, sizeof text) > 0;
}

// Loads, uses and frees the library `cycles` times; false when a cycle fails.
bool Cycle(const std::string& path, Use use, int cycles) {
    for (int i = 0; i < cycles; ++i) {
        HMODULE module = LoadLibraryA(path.c_str());
        if (module == nullptr) return false;
        const bool used = use(module);
        if (!FreeLibrary(module) || !used) return false;
        if (GetModuleHandleA(path.c_str()) != nullptr) return false;  // still mapped
    }
    return true;
}

struct Growth {
    int64_t heapBytes;
    int handles;
    int64_t tlsIndexes;
};

Growth GrowthOver(const std::string& path, Use use) {
    EXPECT_TRUE(Cycle(path, use, kWarmUp)) << path << " could not be loaded, used and freed";
    const Usage before = Measure();
    EXPECT_TRUE(Cycle(path, use, kCycles)) << path;
    const Usage after = Measure();
    const Growth growth{after.heapBytes - before.heapBytes, after.handles - before.handles,
                        after.firstFreeTlsIndex - before.firstFreeTlsIndex};
    std::printf("%-24s %d cycles: heap %+lld bytes, handles %+d, TLS indexes %+lld\n",
                path.substr(path.find_last_of('/') + 1).c_str(), kCycles, static_cast<long long>(growth.heapBytes),
                growth.handles, static_cast<long long>(growth.tlsIndexes));
    return growth;
}

// A few bytes of the loader's own bookkeeping may come and go between two
// walks; a block kept by each load is 50 of them, above this for any block
// of 11 bytes or more.
constexpr int64_t kHeapNoise = 512;

TEST(Unload, TheMeasureFindsTheLeakOfAControlLibrary) {
    const Growth c = GrowthOver(ControlPath("CControl.dll"), CallTheControl);
    EXPECT_LE(c.heapBytes, kHeapNoise);
    EXPECT_LE(c.handles, 0);
    EXPECT_LE(c.tlsIndexes, 0);
    const Growth cxx = GrowthOver(ControlPath("CxxControl.dll"), CallTheControl);
    EXPECT_GE(cxx.heapBytes, int64_t(kCycles) * 1024) << "the C++ control keeps the runtime's blocks of each load";
    EXPECT_GE(cxx.handles, kCycles) << "and its threading runtime's handles";
    EXPECT_GE(cxx.tlsIndexes, kCycles) << "and a TLS index";
}

// The shipped libraries' own threading for the C++ runtime, worked from
// eight threads at each load (a static local they all wait for, exceptions
// thrown and caught on each), and given back whole at each unload.
TEST(Unload, TheShippedThreadingWorksOnManyThreadsAndIsGivenBack) {
    const Growth growth = GrowthOver(ControlPath("RuntimeExercise.dll"), [](HMODULE module) {
        using Fn = int(__stdcall*)(char*, int);
        auto exercise = Export<Fn>(module, "ControlUse@8");
        return exercise != nullptr && exercise(nullptr, 0) == 8;
    });
    EXPECT_LE(growth.heapBytes, kHeapNoise);
    EXPECT_LE(growth.handles, 0);
    EXPECT_LE(growth.tlsIndexes, 0);
}

TEST(Unload, EveryShippedLibraryGivesBackWhatItsLoadTook) {
    struct Case {
        std::string file;
        Use use;
    };
    std::vector<Case> cases;
    for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers)
        cases.push_back({std::string("Extensions/") + engineer.file, GrabInformation});
    cases.push_back({"VekEdit.dll", MakeAndFreeTheEditorObject});
    // libsndfile-1.dll stays loaded beside the Advanced Sound engineer, as
    // the host's folder keeps it: its own load is not the engineer's.
    HMODULE sndfile = LoadLibraryA(DistPath("libsndfile-1.dll").c_str());
    ASSERT_NE(sndfile, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Growth growth = GrowthOver(DistPath(c.file.c_str()), c.use);
        EXPECT_LE(growth.heapBytes, kHeapNoise);
        EXPECT_LE(growth.handles, 0);
        EXPECT_LE(growth.tlsIndexes, 0);
    }
    FreeLibrary(sndfile);
}

}  // namespace
