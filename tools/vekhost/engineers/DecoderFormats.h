// What the libsndfile in this process reads: the library the Advanced Sound
// engineer decodes through. A process holds one copy of it, so vekhost asks
// the same library the engineer it loaded uses, on whichever target it runs.
#pragma once

#include <string>
#include <vector>

namespace vekhost {

struct DecoderFormats {
    std::string library;  // "libsndfile-1.2.0"
    // "FLAC", "OGG (Vorbis, Opus)", "MPEG-1/2 Audio (Layer I, Layer II, Layer III)" ...
    std::vector<std::string> formats;
    std::vector<std::string> extensions;  // each format's usual one, without the dot: "wav", "flac", "oga" ...
};

DecoderFormats LibsndfileFormats();

// "libsndfile-1.2.0: AIFF, AU, ..."
std::string DescribeFormats(const DecoderFormats& formats);

}  // namespace vekhost
