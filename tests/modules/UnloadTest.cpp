// Each library loaded, used once and freed, again and again, as the editor's
// plug-ins dialog does with every Vek*.mfx each time it opens. Each load must
// really go (the library is no longer mapped after it is freed) and give back
// what it took: LeakSanitizer (64-bit and native 32-bit builds) and valgrind
// (the memcheck build) report any block a load left behind once its library
// is gone. The win32 suite measures the same on the shipped DLLs
// (tests/dist/win32).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editlib/CVekEditDll.h"
#include "engineer/PluginInfo.h"
#include "platform/Platform.h"
#include "testing/BuiltLibraries.h"
#include "vek/BuiltEngineers.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

constexpr int kCycles = 50;

bool StillMapped(const std::string& path) {
#if defined(_WIN32)
    return GetModuleHandleA(path.c_str()) != nullptr;
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
#endif
}

using Use = bool (*)(vek::platform::LibraryHandle);

bool GrabInformation(vek::platform::LibraryHandle library) {
    auto grab = reinterpret_cast<VekGrabInfosFn>(vek::platform::FindExport(library, "VekGrabInfos"));
    if (grab == nullptr) return false;
    PluginInfo info;
    GrabPluginInfo(grab, info);
    return info.name[0] != '\0';
}

bool MakeAndFreeTheEditorObject(vek::platform::LibraryHandle library) {
    using Get = CVekEditDll*(VEK_STDCALL*)();
    using Free = void(VEK_STDCALL*)(CVekEditDll*);
    auto get = reinterpret_cast<Get>(vek::platform::FindExport(library, "getVekEdit"));
    auto release = reinterpret_cast<Free>(vek::platform::FindExport(library, "freeVekEdit"));
    if (get == nullptr || release == nullptr) return false;
    CVekEditDll* object = get();
    if (object == nullptr) return false;
    release(object);
    return true;
}

TEST(Unload, EveryLibraryIsFreedWholeAfterEachLoad) {
    const std::string extensions = vek::testing::ExtensionsFolder();
    const std::string editor = extensions.substr(0, extensions.find_last_of("/\\")) +
#if defined(_WIN32)
                               "/VekEdit.dll";
#else
                               "/VekEdit.so";
#endif
    struct Case {
        std::string path;
        Use use;
    };
    std::vector<Case> cases;
    for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers)
        cases.push_back({vek::testing::BuiltEngineerPath(engineer.file), GrabInformation});
    cases.push_back({editor, MakeAndFreeTheEditorObject});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (int i = 0; i < kCycles; ++i) {
            vek::platform::LibraryHandle library = vek::platform::LoadLibraryFile(c.path.c_str());
            ASSERT_NE(library, nullptr);
            EXPECT_TRUE(c.use(library));
            vek::platform::FreeLibraryFile(library);
            ASSERT_FALSE(StillMapped(c.path)) << "the library stays loaded after it is freed (cycle " << i << ")";
        }
    }
}

}  // namespace
