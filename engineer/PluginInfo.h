// The reader's block for one plug-in's information: the eight out-parameters
// of VekGrabInfos point into it. Note that the block order (url before
// description) differs from the parameter order.
#pragma once

#include <cstring>

#include "engineer/Boundary.h"

struct PluginInfo {
    char name[1024];
    char author[1024];
    char copyright[1024];
    char url[1024];
    char description[2048];
    float version;
    int32_t type;
    uint32_t identifier;
};

static_assert(sizeof(PluginInfo) == 6156, "PluginInfo size");

// The file names under which the audio system's tools and the editor look for
// plug-ins in a folder.
constexpr char kPluginPattern[] = "Vek*.mfx";
static_assert(offsetof(PluginInfo, author) == 1024, "author");
static_assert(offsetof(PluginInfo, copyright) == 2048, "copyright");
static_assert(offsetof(PluginInfo, url) == 3072, "url");
static_assert(offsetof(PluginInfo, description) == 4096, "description");
static_assert(offsetof(PluginInfo, version) == 6144, "version");
static_assert(offsetof(PluginInfo, type) == 6148, "type");
static_assert(offsetof(PluginInfo, identifier) == 6152, "identifier");

// The export every plug-in of the audio system offers to tools. Each pointer
// may be null; the result is always 0.
using VekGrabInfosFn = int32_t(VEK_STDCALL*)(uint32_t* identifier, char* name, char* author, char* copyright,
                                             char* description, char* url, float* version, int32_t* type);
// The audio core's own export, looked up by tools: the version just reported,
// widened; answers a text valid until the library is unloaded.
using VekGrabCoreInfosFn = const char*(VEK_STDCALL*)(double version);

// The one reader of a plug-in's information: the block is zeroed, filled
// through `grab`, and each text field is then cut at its last byte, since
// the texts are the plug-in's and may lack a terminator. Every later reader
// of the block finds one inside each field.
inline void GrabPluginInfo(VekGrabInfosFn grab, PluginInfo& info) {
    std::memset(&info, 0, sizeof info);
    grab(&info.identifier, info.name, info.author, info.copyright, info.description, info.url, &info.version,
         &info.type);
    info.name[sizeof info.name - 1] = '\0';
    info.author[sizeof info.author - 1] = '\0';
    info.copyright[sizeof info.copyright - 1] = '\0';
    info.url[sizeof info.url - 1] = '\0';
    info.description[sizeof info.description - 1] = '\0';
}
