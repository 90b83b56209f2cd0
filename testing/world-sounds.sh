#!/usr/bin/env bash
# Makes the sound files of the world-sounds test: files as other programs
# write them (Debian's flac, oggenc, opusenc, lame and ffmpeg), from sounds
# of our own making and from sound effects of Debian game packages, one of
# them a game's Ogg Vorbis file as it ships; each with a decode made by a
# program that is not libsndfile, as 16-bit little-endian PCM.
#
#   testing/world-sounds.sh OUTDIR
#
# OUTDIR/sounds.txt has a line per file: its name, its reference decode's
# name, "lossless" or "lossy", and what it is. Returns at once when OUTDIR was
# made by this version of the script. Needs the encoders and the network to
# Debian's archive for the game packages (apt-get download), as
# scripts/setup.sh provides.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$1
# Build trees that share OUTDIR may build their tests at once: one makes the
# files, the others wait and find them.
mkdir -p "$(dirname "$out")"
exec 9>"$out.lock"
flock 9
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
key=$(cat "${BASH_SOURCE[0]}" "$here/ogg_early_audio.c" | sha256sum | cut -c1-16)
[ -f "$out/made-$key" ] && [ -f "$out/sounds.txt" ] && exit 0

for tool in flac oggenc oggdec opusenc opusdec lame ffmpeg apt-get dpkg-deb cc; do
  command -v "$tool" >/dev/null || { echo "world-sounds: $tool is missing (make setup installs it)" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "$out/tmp.XXXXXX")
trap 'rm -rf "${work:?}"' EXIT
table=$work/sounds.txt
: >"$table"

ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

# The game packages' sound effects, as the packages ship them: a loud
# explosion (full scale, so that every lossy coder overshoots it) and a
# game's own Ogg Vorbis sound.
(cd "$work" && apt-get download -qq -o APT::Sandbox::User=root chromium-bsu-data funnyboat >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/games"; done
explosion=$work/games/usr/share/games/chromium-bsu/wav/exploBig.wav
game_ogg=$work/games/usr/share/games/funnyboat/data/pam.ogg
for f in "$explosion" "$game_ogg"; do
  [ -f "$f" ] || { echo "world-sounds: the game package no longer holds ${f#"$work"/games}" >&2; exit 1; }
done

# Our own sources: two tones in stereo at 48 kHz, one in 24-bit mono at 8 kHz,
# the explosion at 48 kHz for Opus (which keeps 48 kHz; its decoders then
# agree), and a large picture to embed.
src=$work/src
mkdir -p "$src"
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.6" \
   -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=0.6" \
   -filter_complex amerge -c:a pcm_s16le -bitexact "$src/stereo48.wav"
ff -f lavfi -i "sine=frequency=300:sample_rate=8000:duration=0.7" -c:a pcm_s24le -bitexact "$src/mono8-24.wav"
ff -i "$explosion" -ar 48000 -c:a pcm_s16le -bitexact "$src/explosion48.wav"
ff -f lavfi -i "nullsrc=s=1024x768,geq=random(1)*255:random(2)*255:random(3)*255" -frames:v 1 "$src/picture.png"

# The reference decodes: 16-bit little-endian PCM from another decoder.
ref_ffmpeg() { ff -i "$1" -f s16le -c:a pcm_s16le "$2"; }
ref_oggdec() { oggdec -Q -b 16 -e 0 -s 1 -R -o "$2" "$1"; }
# opusdec in floats, without dither or its soft clipping; ffmpeg rounds and
# clips them to 16 bits.
ref_opusdec() { opusdec --quiet --float --no-dither "$1" "$work/opus.wav" && ref_ffmpeg "$work/opus.wav" "$2"; }

# add NAME REFERENCE_DECODER lossless|lossy WHAT
add() {
  local name=$1 decoder=$2 kind=$3 what=$4
  [ -s "$work/$name" ] || { echo "world-sounds: $name was not made" >&2; exit 1; }
  "ref_$decoder" "$work/$name" "$work/$name.pcm"
  [ -s "$work/$name.pcm" ] || { echo "world-sounds: no reference decode of $name" >&2; exit 1; }
  printf '%s\t%s\t%s\t%s\n' "$name" "$name.pcm" "$kind" "$what" >>"$table"
}

flac -s --best "$src/stereo48.wav" -o "$work/flac-stereo-48000.flac"
add flac-stereo-48000.flac ffmpeg lossless "flac, 16-bit stereo 48 kHz"
flac -s "$src/mono8-24.wav" -o "$work/flac24-mono-8000.flac"
add flac24-mono-8000.flac ffmpeg lossless "flac, 24-bit mono 8 kHz"
flac -s --picture="$src/picture.png" "$src/stereo48.wav" -o "$work/flac-picture.flac"
add flac-picture.flac ffmpeg lossless "flac with a large embedded picture"
ff -i "$src/stereo48.wav" -c:a flac "$work/ffmpeg.flac"
add ffmpeg.flac ffmpeg lossless "ffmpeg's FLAC"
cp "$explosion" "$work/game-explosion.wav"
add game-explosion.wav ffmpeg lossless "a game's wave file, unchanged"

oggenc -Q -q 6 "$explosion" -o "$work/oggenc-loud.ogg"
add oggenc-loud.ogg oggdec lossy "oggenc, the loud explosion (overshoots full scale)"
cp "$game_ogg" "$work/game.ogg"
add game.ogg oggdec lossy "a game's Ogg Vorbis file, unchanged"

# Ogg Vorbis as encoders of libVorbis 1.0's time paged it: the first audio
# packets on the page of the codebook header (testing/ogg_early_audio.c
# re-pages oggenc's packets with libogg). oggdec drops those packets as
# libsndfile did; ffmpeg decodes them. With them, a codebook page that ends
# with the beginning of the first audio packet, a codebook page with a
# granule position of its own, and a page whose granule position goes
# backwards; a file with an audio packet among its headers is refused
# (early-audio-in-headers.ogg, outside the table).
cc -std=c99 -O2 -o "$work/ogg-early-audio" "$here/ogg_early_audio.c" -lvorbis -logg
oggenc -Q -q 4 "$src/stereo48.wav" -o "$work/framed.ogg"
"$work/ogg-early-audio" --early "$work/framed.ogg" "$work/early-audio.ogg"
add early-audio.ogg ffmpeg lossy "audio packets on the last header page (libVorbis 1.0's encoders)"
"$work/ogg-early-audio" --continued "$work/framed.ogg" "$work/early-audio-continued.ogg"
add early-audio-continued.ogg ffmpeg lossy "the last header page ends with the beginning of an audio packet"
"$work/ogg-early-audio" --header-granule "$work/framed.ogg" "$work/early-audio-header-granule.ogg"
add early-audio-header-granule.ogg ffmpeg lossy "a codebook page with a non-zero granule position"
"$work/ogg-early-audio" --backwards "$work/framed.ogg" "$work/early-audio-backwards.ogg"
add early-audio-backwards.ogg ffmpeg lossy "audio on the last header page, a granule position going backwards"
"$work/ogg-early-audio" --audio-in-headers "$work/framed.ogg" "$work/early-audio-in-headers.ogg"
rm "$work/ogg-early-audio" "$work/framed.ogg"

opusenc --quiet "$src/stereo48.wav" "$work/opusenc-stereo-48000.opus"
add opusenc-stereo-48000.opus opusdec lossy "opusenc, stereo 48 kHz"
opusenc --quiet "$src/explosion48.wav" "$work/opusenc-loud.opus"
add opusenc-loud.opus opusdec lossy "opusenc, the loud explosion (overshoots full scale)"
ff -i "$src/stereo48.wav" -c:a libopus "$work/ffmpeg.opus"
add ffmpeg.opus opusdec lossy "ffmpeg's Opus"

lame --quiet -b 128 "$src/stereo48.wav" "$work/lame-cbr.mp3"
add lame-cbr.mp3 ffmpeg lossy "lame, CBR with its info tag"
lame --quiet -V 4 "$src/stereo48.wav" "$work/lame-vbr.mp3"
add lame-vbr.mp3 ffmpeg lossy "lame, VBR with its info tag"
lame --quiet -t -b 128 "$src/stereo48.wav" "$work/lame-untagged.mp3"
add lame-untagged.mp3 ffmpeg lossy "lame without an info tag (no gapless length)"
lame --quiet -V 2 "$explosion" "$work/lame-loud.mp3"
add lame-loud.mp3 ffmpeg lossy "lame, the loud explosion (overshoots full scale)"
lame --quiet -b 128 --ti "$src/picture.png" "$src/stereo48.wav" "$work/lame-picture.mp3"
add lame-picture.mp3 ffmpeg lossy "lame with a large embedded picture"
ff -i "$src/stereo48.wav" -c:a libmp3lame "$work/ffmpeg.mp3"
add ffmpeg.mp3 ffmpeg lossy "ffmpeg's MP3"

rm -rf "$work/games" "$work"/*.deb "$src" "$work/opus.wav"
mv "$work"/* "$out/"
touch "$out/made-$key"
