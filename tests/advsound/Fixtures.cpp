#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "framework/EditData.h"

extern "C" {
void VEK_STDCALL StartApp(HostServices* services, void* application);
void VEK_STDCALL EndApp(HostServices* services, void* application);
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
}

namespace advtest {

namespace fs = std::filesystem;

// Every format's conversion shows on a ramp, and no two channels look alike.
std::vector<int16_t> RampSamples(const SoundShape& shape) {
    std::vector<int16_t> samples(size_t(shape.frames * shape.channels));
    // The product wraps at 16 bits: in stereo, samples 0 and 1 are 0 and 5076, and sample 34 is
    // 33218, stored as -32318.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(uint16_t(i * 977 + (i % shape.channels) * 4099));
    return samples;
}

bool WriteSound(const std::string& path, const SoundShape& shape) {
    SNDFILE* file = vek::testing::OpenSoundForWriting(path, shape.format, shape.channels, shape.sampleRate);
    if (file == nullptr) return false;
    const std::vector<int16_t> samples = RampSamples(shape);
    // The count is in items, frames times channels, not in frames.
    const sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return written == sf_count_t(samples.size());
}

bool WriteLoudSquare(const std::string& path, int format) {
    // In integers 48000 / 441 / 2 is 54 frames per half period.
    constexpr int kRate = 48000, kChannels = 2, kFrames = kRate / 4, kHalfPeriod = kRate / 441 / 2;
    SNDFILE* file = vek::testing::OpenSoundForWriting(path, format, kChannels, kRate);
    if (file == nullptr) return false;
    std::vector<float> samples(size_t(kFrames) * kChannels);
    // Dividing by the channel count first makes both channels flip together: samples 0 to 107 are
    // 1, 108 to 215 are -1.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / kChannels / kHalfPeriod) % 2 == 0 ? 1.0f : -1.0f;
    const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    // Closing can still write encoded data, so its result counts as well.
    return sf_close(file) == 0 && written == sf_count_t(samples.size());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool WriteFlacAnnouncing(const std::string& path, int channels, int64_t realFrames, uint64_t announcedFrames) {
    if (!WriteSound(path, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, channels, 44100, realFrames})) return false;
    // "fLaC", a 4-byte block header, then STREAMINFO; its 36-bit total sample
    // count takes the low nibble of byte 21 and bytes 22 to 25 of the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t head[26];
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // The low seven bits of byte 4 are the block type, 0 for STREAMINFO; the top bit only marks
    // the last block.
    if (!file || std::memcmp(head, "fLaC", 4) != 0 || (head[4] & 0x7F) != 0) return false;
    // The high nibble belongs to the sample size and must survive. Announcing 0x123456789 puts 1
    // in the low nibble and 23 45 67 89 in the next four bytes.
    head[21] = uint8_t((head[21] & 0xF0) | ((announcedFrames >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) head[22 + i] = uint8_t(announcedFrames >> (24 - 8 * i));
    // A file stream needs a seek between reading and writing.
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(head), sizeof head);
    return bool(file);
}

// ---- the run object ----

RunObject::RunObject(bool startApp, bool adopt, const std::vector<uint8_t>& leftover) {
    if (startApp) StartApp(host.services(), host.application());
    block_ = host.NewRunObject(sizeof(RunData), leftover);
    EditData edit{};
    std::strcpy(edit.extensions[0], "wav");
    std::strcpy(edit.extensions[1], "aiff");
    edit.extensionCount = 2;
    CreateRunObject(data(), &edit, 0);
    if (adopt) core.Adopt(block_.data(), block_.size());
    // Tests then see only the calls they cause themselves.
    core.ClearEvents();
}

RunObject::~RunObject() {
    // Taken before the object is destroyed, because the record is freed after it.
    EngineerRecord* engineer = data()->contract.engineer;
    DestroyRunObject(data(), 0);
    std::free(engineer);  // the core's to free; this test plays the core
    EndApp(host.services(), host.application());
}

}  // namespace advtest
