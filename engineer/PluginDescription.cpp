#include "engineer/PluginDescription.h"

#include "kit/Text.h"

namespace vek {

const char* const kPluginAuthor = "The Vek Engineers Team";
const char* const kPluginCopyright = "Copyright (C) 2026 The Vek Engineers Team";
const char* const kPluginUrl = "https://vek-engineers.example.org/";

int32_t WritePluginDescription(const PluginDescription& plugin, uint32_t* identifier, char* name, char* author,
                               char* copyright, char* description, char* url, float* version, int32_t* type) {
    if (identifier != nullptr) *identifier = plugin.identifier;
    // No buffer sizes are passed along, so the caller's buffers must be large enough;
    // GrabPluginInfo offers 1024 bytes per text and 2048 for the description.
    CopyWholeText(name, plugin.name);
    CopyWholeText(author, kPluginAuthor);
    CopyWholeText(copyright, kPluginCopyright);
    CopyWholeText(description, plugin.description);
    CopyWholeText(url, kPluginUrl);
    if (version != nullptr) *version = plugin.version;
    if (type != nullptr) *type = plugin.type;
    return 0;
}

}  // namespace vek
