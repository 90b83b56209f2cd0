// The options both engineers carry: caching on and off for streams made from
// now on, and replacing the file types registered with the core.
#pragma once

#include "framework/Ace.h"

namespace vek {

inline constexpr char kFiletypesParamName[] = "File types (space seperated, include .) (eg \".it .xm .mod .s3m\")";

void EnableCaching(RunData* object, HostValue, HostValue);
void DisableCaching(RunData* object, HostValue, HostValue);
// param1 is the list text as the host passes it, e.g. ".it .xm .mod .s3m".
void SetEngineerFiletypes(RunData* object, HostValue param1, HostValue);

}  // namespace vek
