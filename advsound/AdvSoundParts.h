// The parts of the Advanced Sound engineer's declaration that live in files
// of their own.
#pragma once

#include "framework/EngineerDeclaration.h"
#include "framework/edit/EditTimeDeclaration.h"

namespace vek {

// The sound cache's life with the application (AppCache.cpp).
extern const AppHooks kSoundCacheHooks;
// Its menus and texts in the editor (AdvSoundEditTime.cpp).
extern const EditTimeDeclaration kAdvSoundEditTime;

}  // namespace vek
