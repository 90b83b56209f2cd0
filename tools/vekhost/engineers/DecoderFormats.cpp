/*
 * Asks libsndfile what it was built to read and words the answer for people. Every query goes
 * through sf_command with a null handle, since it concerns the library and not an open file.
 * LibsndfileFormats fetches the encodings once, then goes through the containers and adds to each
 * the codecs found among those encodings. Nothing is cached, so each call asks the library again.
 */
#include "tools/vekhost/engineers/DecoderFormats.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace vekhost {

namespace {

// The codecs a container may hold; libsndfile lists a codec among its
// encodings only when it was built with it.
struct ContainerCodecs {
    int container;
    std::vector<int> codecs;
};
const ContainerCodecs kContainerCodecs[] = {
    {SF_FORMAT_OGG, {SF_FORMAT_VORBIS, SF_FORMAT_OPUS}},
    {SF_FORMAT_MPEG, {SF_FORMAT_MPEG_LAYER_I, SF_FORMAT_MPEG_LAYER_II, SF_FORMAT_MPEG_LAYER_III}},
};

// The library is asked for a count, then for each item by index. `count` starts at 0, so a query
// that sets nothing gives an empty list.
std::vector<SF_FORMAT_INFO> FormatList(int countCommand, int itemCommand) {
    int count = 0;
    sf_command(nullptr, countCommand, &count, sizeof count);
    std::vector<SF_FORMAT_INFO> list;
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info;
        std::memset(&info, 0, sizeof info);
        // `format` carries the index in and the format code out, which is why the record is filled
        // afresh for each item. Items that fail or have no name are skipped, so callers may read
        // `name` without a check.
        info.format = i;
        if (sf_command(nullptr, itemCommand, &info, sizeof info) == 0 && info.name != nullptr) list.push_back(info);
    }
    return list;
}

// "WAV (Microsoft)" is WAV; a name without a remark stays whole.
std::string ShortName(const char* name) {
    const char* remark = std::strstr(name, " (");
    return remark == nullptr ? std::string(name) : std::string(name, size_t(remark - name));
}

// "Vorbis" of "Vorbis"; "Layer III" of "MPEG Layer III".
std::string CodecName(const char* name) {
    const std::string text = name;
    return text.rfind("MPEG ", 0) == 0 ? text.substr(5) : text;
}

// Codecs come in the table's order, not the library's. A container the table lacks gives an empty
// string, and its name then gets no brackets.
std::string CodecsOf(int container, const std::vector<SF_FORMAT_INFO>& encodings) {
    std::string codecs;
    for (const ContainerCodecs& known : kContainerCodecs) {
        if (known.container != container) continue;
        for (int codec : known.codecs)
            for (const SF_FORMAT_INFO& e : encodings)
                if (e.format == codec) codecs += (codecs.empty() ? "" : ", ") + CodecName(e.name);
    }
    return codecs;
}

}  // namespace

DecoderFormats LibsndfileFormats() {
    DecoderFormats result;
    // Zeroed so that it reads as an empty string if the library writes nothing.
    char version[128] = {};
    sf_command(nullptr, SFC_GET_LIB_VERSION, version, sizeof version);
    result.library = version;
    const std::vector<SF_FORMAT_INFO> encodings = FormatList(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE);
    for (const SF_FORMAT_INFO& major : FormatList(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR)) {
        std::string name = ShortName(major.name);
        const std::string codecs = CodecsOf(major.format, encodings);
        if (!codecs.empty()) name += " (" + codecs + ")";
        // Shortening can make two containers alike, as "WAV (Microsoft)" and a WAV with another
        // remark both become "WAV"; the name is listed once. The extension is checked separately
        // below, so a repeated name can still add a new one.
        if (std::find(result.formats.begin(), result.formats.end(), name) == result.formats.end())
            result.formats.push_back(name);
        const std::string extension = major.extension == nullptr ? "" : major.extension;
        if (!extension.empty() &&
            std::find(result.extensions.begin(), result.extensions.end(), extension) == result.extensions.end())
            result.extensions.push_back(extension);
    }
    return result;
}

std::string DescribeFormats(const DecoderFormats& formats) {
    std::string text = formats.library + ":";
    for (size_t i = 0; i < formats.formats.size(); ++i) text += (i == 0 ? " " : ", ") + formats.formats[i];
    return text;
}

}  // namespace vekhost
