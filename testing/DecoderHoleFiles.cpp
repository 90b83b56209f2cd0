#include "testing/DecoderHoleFiles.h"

#include <cstring>

#include "testing/SparseFiles.h"
#include "testing/WaveFiles.h"

namespace vek::testing {

namespace {

// ---- byte and bit readers and writers ----

// The little-endian field of `count` bytes at `at`.
uint64_t LittleEndianAt(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
}

void PutBe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Vorbis packs its fields from the least significant bit of each byte up.
class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() = uint8_t(bytes_.back() | (1u << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// Bits needed to hold `value`: Vorbis's ilog.
int ILog(uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

// ---- Ogg pages ----

constexpr uint8_t kOggContinued = 1, kOggFirst = 2, kOggLast = 4;
constexpr uint32_t kSerial = 0x56454B31;  // "VEK1"

// One page holding whole packets, each under 255 * 255 bytes.
void PutOggPage(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& packets, uint64_t granule,
                uint32_t sequence, uint8_t flags, uint32_t serial = kSerial) {
    std::vector<uint8_t> page;
    PutText(page, "OggS");
    page.push_back(0);  // version
    page.push_back(flags);
    PutLittleEndian(page, granule, 8);
    PutLittleEndian(page, serial, 4);
    PutLittleEndian(page, sequence, 4);
    PutLittleEndian(page, 0, 4);  // checksum, set below
    std::vector<uint8_t> lacing;
    for (const std::vector<uint8_t>& packet : packets) {
        size_t left = packet.size();
        for (; left >= 255; left -= 255) lacing.push_back(255);
        lacing.push_back(uint8_t(left));
    }
    page.push_back(uint8_t(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    for (const std::vector<uint8_t>& packet : packets) page.insert(page.end(), packet.begin(), packet.end());
    const uint32_t crc = OggCrc(page.data(), page.size());
    for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
    out.insert(out.end(), page.begin(), page.end());
}

std::vector<uint8_t> VorbisCommonHeader(uint8_t type) {
    std::vector<uint8_t> packet{type};
    PutText(packet, "vorbis");
    return packet;
}

}  // namespace

uint32_t OggCrc(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

std::vector<uint8_t> VorbisWithHugeCodebook(int entriesLog2, int silentPackets) {
    // Identification header: version 0, one channel, the rate, no bitrates,
    // blocks of 256 and 2048 samples, the framing bit.
    std::vector<uint8_t> identification = VorbisCommonHeader(1);
    PutLittleEndian(identification, 0, 4);
    identification.push_back(1);
    PutLittleEndian(identification, kVorbisHugeCodebookRate, 4);
    for (int bitrate = 0; bitrate < 3; ++bitrate) PutLittleEndian(identification, 0, 4);  // none stated
    identification.push_back(uint8_t(8 | (11 << 4)));
    identification.push_back(1);

    std::vector<uint8_t> comment = VorbisCommonHeader(3);
    const std::string vendor = "vek";
    PutLittleEndian(comment, vendor.size(), 4);
    PutText(comment, vendor);
    PutLittleEndian(comment, 0, 4);
    comment.push_back(1);

    // Setup header.
    const uint32_t entries = uint32_t(1) << entriesLog2;
    BitWriter setup;
    setup.Put(0, 8);          // one codebook
    setup.Put(0x564342, 24);  // its sync pattern
    setup.Put(1, 16);         // one dimension
    setup.Put(entries, 24);
    setup.Put(1, 1);                          // lengths ordered:
    setup.Put(uint32_t(entriesLog2 - 1), 5);  // the first length, less one,
    setup.Put(entries, ILog(entries));        // is that of every entry: a full tree
    setup.Put(0, 4);                          // no value lookup
    setup.Put(0, 6);                          // one time-domain slot
    setup.Put(0, 16);                         // of type 0
    setup.Put(0, 6);                          // one floor,
    setup.Put(1, 16);                         // of type 1,
    setup.Put(0, 5);                          // without partitions:
    setup.Put(0, 2);                          // multiplier 1,
    setup.Put(0, 4);                          // no range bits (posts at 0 and 1 only)
    setup.Put(0, 6);                          // one residue,
    setup.Put(0, 16);                         // of type 0,
    setup.Put(0, 24);                         // from 0
    setup.Put(0, 24);                         // to 0,
    setup.Put(0, 24);                         // partitions of 1,
    setup.Put(0, 6);                          // one classification,
    setup.Put(0, 8);                          // the huge book as its group book,
    setup.Put(0, 3);                          // no cascade
    setup.Put(0, 1);
    setup.Put(0, 6);   // one mapping,
    setup.Put(0, 16);  // of type 0: one submap, no coupling,
    setup.Put(0, 1);
    setup.Put(0, 1);
    setup.Put(0, 2);   // reserved
    setup.Put(0, 8);   // the submap's unused time slot,
    setup.Put(0, 8);   // floor 0,
    setup.Put(0, 8);   // residue 0
    setup.Put(0, 6);   // one mode:
    setup.Put(0, 1);   // short blocks,
    setup.Put(0, 16);  // window 0,
    setup.Put(0, 16);  // transform 0,
    setup.Put(0, 8);   // mapping 0
    setup.Put(1, 1);   // framing bit
    std::vector<uint8_t> setupPacket = VorbisCommonHeader(5);
    setupPacket.insert(setupPacket.end(), setup.bytes().begin(), setup.bytes().end());

    // An audio packet of the one mode (no mode bits with one mode) whose
    // floor bit says unused: a short block of silence. Each block after the
    // first adds 128 samples (a quarter of each of two 256-sample blocks).
    std::vector<std::vector<uint8_t>> audio(size_t(silentPackets), std::vector<uint8_t>{0x00});

    std::vector<uint8_t> file;
    PutOggPage(file, {identification}, 0, 0, kOggFirst);
    PutOggPage(file, {comment, setupPacket}, 0, 1, 0);
    PutOggPage(file, audio, uint64_t(silentPackets - 1) * 128, 2, kOggLast);
    return file;
}

std::vector<uint8_t> OpusTagsPacket(const std::string& vendor, const std::vector<std::string>& comments) {
    std::vector<uint8_t> packet;
    PutText(packet, "OpusTags");
    PutLittleEndian(packet, vendor.size(), 4);
    PutText(packet, vendor);
    PutLittleEndian(packet, comments.size(), 4);
    for (const std::string& comment : comments) {
        PutLittleEndian(packet, comment.size(), 4);
        PutText(packet, comment);
    }
    return packet;
}

std::vector<uint8_t> WithOpusTags(const std::vector<uint8_t>& opusFile, const std::vector<uint8_t>& tags) {
    if (tags.size() >= 255 * 255) return {};
    size_t at = 0;
    while (at + 27 <= opusFile.size() && std::memcmp(&opusFile[at], "OggS", 4) == 0) {
        const uint8_t flags = opusFile[at + 5];
        const size_t segments = opusFile[at + 26];
        if (at + 27 + segments > opusFile.size()) return {};
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += opusFile[at + 27 + i];
        const size_t bodyAt = at + 27 + segments;
        const size_t next = bodyAt + body;
        if (next > opusFile.size()) return {};
        // The tags alone on their page: not continued, one packet ending on it.
        const bool alone = (flags & kOggContinued) == 0 && segments > 0 && opusFile[bodyAt - 1] < 255 && [&] {
            for (size_t i = 0; i + 1 < segments; ++i)
                if (opusFile[at + 27 + i] < 255) return false;
            return true;
        }();
        if (alone && body >= 8 && std::memcmp(&opusFile[bodyAt], "OpusTags", 8) == 0) {
            // The page keeps its granule position, sequence and the stream's serial number.
            std::vector<uint8_t> page;
            PutOggPage(page, {tags}, LittleEndianAt(opusFile, at + 6, 8),
                       uint32_t(LittleEndianAt(opusFile, at + 18, 4)), flags,
                       uint32_t(LittleEndianAt(opusFile, at + 14, 4)));
            std::vector<uint8_t> out(opusFile.begin(), opusFile.begin() + long(at));
            out.insert(out.end(), page.begin(), page.end());
            out.insert(out.end(), opusFile.begin() + long(next), opusFile.end());
            return out;
        }
        at = next;
    }
    return {};
}

bool WriteCafWithWrappingPakt(const std::string& path) {
    std::vector<uint8_t> head;
    PutText(head, "caff");
    PutBe(head, 1, 2);  // version
    PutBe(head, 0, 2);  // flags

    PutText(head, "desc");
    PutBe(head, 32, 8);
    const double rate = 44100.0;
    uint64_t rateBits;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    PutBe(head, rateBits, 8);
    PutText(head, "alac");
    PutBe(head, 1, 4);     // format flags: from a 16-bit source
    PutBe(head, 0, 4);     // bytes per packet: variable
    PutBe(head, 4096, 4);  // frames per packet
    PutBe(head, 1, 4);     // channels
    PutBe(head, 0, 4);     // bits per channel: none for a compressed format

    // The magic cookie: ALAC's specific configuration.
    PutText(head, "kuki");
    PutBe(head, 24, 8);
    PutBe(head, 4096, 4);  // frame length
    head.push_back(0);     // compatible version
    head.push_back(16);    // bit depth
    head.push_back(40);    // pb
    head.push_back(10);    // mb
    head.push_back(14);    // kb
    head.push_back(1);     // channels
    PutBe(head, 255, 2);   // max run
    PutBe(head, 0, 4);     // max frame bytes
    PutBe(head, 0, 4);     // average bit rate
    PutBe(head, 44100, 4);

    PutText(head, "data");
    PutBe(head, 4 + 16, 8);
    PutBe(head, 0, 4);  // edit count
    head.insert(head.end(), 16, 0);

    // The packet table last, as nothing is read after a chunk this large.
    const uint64_t paktSize = 0xFFFFFFFCu;
    PutText(head, "pakt");
    PutBe(head, paktSize, 8);
    const uint64_t paktBody = head.size();
    PutBe(head, 1, 8);     // packets
    PutBe(head, 4096, 8);  // valid frames
    PutBe(head, 0, 4);     // priming frames
    PutBe(head, 0, 4);     // remainder frames
    return WriteSparseFile(path, paktBody + paktSize, {{0, head}});
}

bool WriteImaAdpcmWaveOf2GiB(const std::string& path) {
    constexpr uint32_t kBlockAlign = 1642, kBlocks = 1310700;
    constexpr uint32_t kSamplesPerBlock = (kBlockAlign - 4) * 2 + 1;  // 3277
    static_assert(int64_t(kSamplesPerBlock) * kBlocks == kImaAdpcm2GiBFrames, "the blocks hold the frames");
    const uint64_t dataSize = uint64_t(kBlockAlign) * kBlocks;
    std::vector<uint8_t> head;
    PutText(head, "RIFF");
    PutLittleEndian(head, 4 + (8 + 20) + 8 + dataSize, 4);  // no fact chunk: the count is the blocks'
    PutText(head, "WAVE");
    PutText(head, "fmt ");
    PutLittleEndian(head, 20, 4);
    PutLittleEndian(head, 0x0011, 2);  // IMA ADPCM
    PutLittleEndian(head, 1, 2);       // channels
    PutLittleEndian(head, kImaAdpcm2GiBRate, 4);
    PutLittleEndian(head, uint64_t(kImaAdpcm2GiBRate) * kBlockAlign / kSamplesPerBlock, 4);
    PutLittleEndian(head, kBlockAlign, 2);
    PutLittleEndian(head, 4, 2);  // bits per sample
    PutLittleEndian(head, 2, 2);  // extra bytes:
    PutLittleEndian(head, kSamplesPerBlock, 2);
    PutText(head, "data");
    PutLittleEndian(head, dataSize, 4);
    return WriteSparseFile(path, head.size() + dataSize, {{0, head}});
}

}  // namespace vek::testing
