// Sound files built byte by byte to reach holes that decoders once had in
// their reading of headers: each is made from the layout of its format, not
// through an encoder, so that it holds exactly the one hostile field and is
// otherwise well formed. The two that claim gigabytes are written sparse:
// they take a few hundred bytes of disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek::testing {

// An Ogg Vorbis file (mono, 8000 Hz) whose setup header declares one
// length-ordered codebook of 2^entriesLog2 entries, all of one length, in a
// few bytes, and uses it as its residue's group book; then `silentPackets`
// audio packets of one short block each whose floor is unused, which decode
// to silence. A decoder that sorts the codebook's words with scratch on the
// stack overflows it; one that does not gives (silentPackets - 1) * 128
// frames of silence, as the last page's granule position says.
std::vector<uint8_t> VorbisWithHugeCodebook(int entriesLog2 = 21, int silentPackets = 51);
constexpr int kVorbisHugeCodebookRate = 8000;  // a block of 128 frames lasts 16 ms exactly

// An OpusTags packet (RFC 7845, 5.2) with this vendor string and these
// comments, given whole ("ARTIST=someone", or a malformed one without '=').
std::vector<uint8_t> OpusTagsPacket(const std::string& vendor, const std::vector<std::string>& comments);

// The Ogg Opus file `opusFile` with its comment header replaced by `tags`,
// its page's checksum made anew; empty when no page of the file holds the
// OpusTags packet alone.
std::vector<uint8_t> WithOpusTags(const std::vector<uint8_t>& opusFile, const std::vector<uint8_t>& tags);

// A CAF file of ALAC (16-bit mono, 44100 Hz) whose 'pakt' chunk, after its
// 'desc', 'kuki' and 'data' chunks, declares 0xFFFFFFFC bytes, and which is
// extended sparsely to hold that many: a reader that adds its slack to the
// 32-bit size gets a buffer of 1 byte for the whole chunk. False when the
// file could not be written.
bool WriteCafWithWrappingPakt(const std::string& path);

// An IMA ADPCM WAV file (mono, 44100 Hz) of 1,310,700 blocks of 1642 bytes,
// 3277 samples each: 4,295,163,900 frames, more than 2^32, whose product in
// 32-bit arithmetic wraps to 196,604. The blocks are a sparse stretch of
// zeros (silence). False when the file could not be written.
bool WriteImaAdpcmWaveOf2GiB(const std::string& path);
constexpr int64_t kImaAdpcm2GiBFrames = int64_t(3277) * 1310700;
constexpr int kImaAdpcm2GiBRate = 44100;

// The Ogg pages' checksum (CRC-32, polynomial 0x04C11DB7, unreflected, no
// final inversion) over a page whose checksum field is zero.
uint32_t OggCrc(const uint8_t* bytes, size_t size);

}  // namespace vek::testing
