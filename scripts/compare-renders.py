#!/usr/bin/env python3
"""Compares two PCM wave renders sample by sample.

    compare-renders.py A.wav B.wav

Exit status 0 when their formats and samples are equal, 1 otherwise, naming
the first differing sample (frame, time, channel, both values); 2 when a file
cannot be read as PCM wave."""
import struct
import sys


def read_wave(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")
    fmt = None
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt " and len(body) >= 16:
            tag_, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            fmt = (tag_, channels, rate, bits)
        elif tag == b"data":
            if fmt is None or fmt[0] != 1 or fmt[3] != 16:
                raise ValueError(f"{path}: not 16-bit PCM")
            return fmt, body
        at += 8 + size + (size & 1)
    raise ValueError(f"{path}: no data chunk")


def main(a_path, b_path):
    try:
        (fa, a), (fb, b) = read_wave(a_path), read_wave(b_path)
    except (OSError, ValueError) as e:
        print(f"compare-renders: {e}")
        return 2
    if fa != fb:
        print(f"different formats: {fa} and {fb}")
        return 1
    _, channels, rate, _ = fa
    samples = min(len(a), len(b)) // 2
    start = 0
    if a[:2 * samples] == b[:2 * samples]:
        start = samples
    for i in range(start, samples):
        if a[2 * i:2 * i + 2] != b[2 * i:2 * i + 2]:
            frame, channel = divmod(i, channels)
            va = struct.unpack_from("<h", a, 2 * i)[0]
            vb = struct.unpack_from("<h", b, 2 * i)[0]
            print(f"first difference at frame {frame} ({frame / rate:.4f} s), channel {channel}: {va} and {vb}")
            return 1
    if len(a) != len(b):
        print(f"different lengths: {len(a) // 2 // channels} and {len(b) // 2 // channels} frames")
        return 1
    print(f"identical: {samples // channels} frames")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip())
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
