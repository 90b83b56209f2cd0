// Where the tests find the libraries the build made: the folder named by
// VEK_EXTENSIONS_DIR (CTest sets it), else the one the build was configured with.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

namespace vek::testing {

inline std::string ExtensionsFolder() {
    if (const char* folder = std::getenv("VEK_EXTENSIONS_DIR")) return folder;
    return VEK_EXTENSIONS_DIR;
}

// A built engineer library's path: "VekEng_Wave.mfx" in the Extensions folder.
inline std::string BuiltEngineerPath(const char* file) { return ExtensionsFolder() + platform::PathSeparator() + file; }

}  // namespace vek::testing
