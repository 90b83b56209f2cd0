#!/usr/bin/env python3
"""Draws the scale picture from the median times `make bench` wrote
(out/bench-times.csv: build,benchmark,cpu_ns,real_ns,repetitions), each curve
beside its anchor, for both builds:

  - cost per play against the number of IDs cached (PlayCached/<ids>, the
    plays spread over a thousand IDs, and the list walk of old), anchored on
    the play with 10 IDs cached and its 1.2 x target;
  - capture time against sound length (Add through each kind of stream,
    <name>/<seconds>), anchored on fread of the whole file (FreadWhole/<s>);
  - mixing speed against the number of decks, from benchmarks named
    MixDecks/<decks> that render one second of output per iteration, as a
    multiple of real time (with the interpolated ones, MixInterpolated*/16),
    anchored on real time, the targets marked;
  - the same against the peers (64-bit build only): vekhost's mixing core,
    OpenAL Soft and SDL2_mixer mixing 16 to 256 voices of one sound into one
    second of output per iteration (MixOurs/<voices>, MixOpenAl/<voices>,
    MixSdlMixer/<voices>), and with every voice at 1.25 x its frequency
    (MixOursResampled/<voices>, MixOpenAlResampled/<voices>).

Usage: bench-picture.py TIMES.csv PICTURE.png
"""
import csv
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402



def build_styles(times):
    """The builds measured, each with its line style: the 64-bit build solid, the
    32-bit one (native, or "32-bit emulated" under qemu) dashed."""
    return [(build, "-" if build == "64-bit" else "--") for build in sorted(times)]

PLAY_CURVES = [
    ("PlayCached", "play of one of 10 IDs in turn", "tab:blue"),
    ("PlayCachedSpread", "plays spread over 1,000 IDs", "tab:purple"),
    ("WalkListFind", "lookup by walking the list (before the index)", "tab:red"),
]
MIX_PARTS = [
    ("MixInterpolatedStereo", "22.05 kHz stereo, interpolated", "tab:olive"),
    ("MixInterpolatedMono", "22.05 kHz mono, interpolated", "tab:pink"),
]
# The targets: 16 decks of 44.1 kHz at 1000 x, 16 interpolated at 500 x, 256 decks at 60 x.
MIX_TARGETS = [(16, 1000), (16, 500), (256, 60)]
# The peers' curves beside ours: solid without resampling, dotted at 1.25 x.
PEER_CURVES = [
    ("MixOurs", "vekhost", "tab:cyan", "-"),
    ("MixOpenAl", "OpenAL Soft", "tab:red", "-"),
    ("MixSdlMixer", "SDL2_mixer", "tab:green", "-"),
    ("MixOursResampled", "vekhost, 1.25 x", "tab:cyan", ":"),
    ("MixOpenAlResampled", "OpenAL Soft, 1.25 x", "tab:red", ":"),
]
CAPTURE_CURVES = [
    ("FreadWhole", "anchor: fread of the whole file", "black"),
    ("AddThroughWaveEngineer", "Add through the Wave engineer", "tab:green"),
    ("AddThroughOwnDiskStream", "Add through the own disk stream", "tab:orange"),
    ("AddThroughOwnDecodingStream", "Add through the own decoding stream", "tab:brown"),
]


def read_times(path):
    """{build: {name: {arg: cpu_ns}}} for names of the form name/arg."""
    times = defaultdict(lambda: defaultdict(dict))
    with open(path, newline="") as table:
        for row in csv.DictReader(table):
            name, _, arg = row["benchmark"].partition("/")
            if arg.isdigit():
                times[row["build"]][name][int(arg)] = float(row["cpu_ns"])
    return times


def curve(axes, points, label, colour, style, scale=1.0):
    if not points:
        return False
    xs = sorted(points)
    axes.plot(xs, [points[x] * scale for x in xs], style, color=colour, marker="o", markersize=3, label=label)
    return True


def play_panel(axes, times):
    for build, style in build_styles(times):
        for name, label, colour in PLAY_CURVES:
            curve(axes, times[build][name], f"{label} ({build})", colour, style)
        anchor = times[build]["PlayCached"].get(10)
        if anchor:
            axes.axhline(anchor, color="tab:blue", linestyle=style, linewidth=0.8, alpha=0.5)
            axes.axhline(anchor * 1.2, color="tab:gray", linestyle=":", linewidth=0.8)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("IDs cached")
    axes.set_ylabel("CPU time per play (ns)")
    axes.set_title("A play against the number of IDs cached\n(thin lines: the 10-ID anchor and 1.2 x it)")


def capture_panel(axes, times):
    for build, style in build_styles(times):
        for name, label, colour in CAPTURE_CURVES:
            curve(axes, times[build][name], f"{label} ({build})", colour, style, scale=1e-6)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("sound length (s), 44.1 kHz stereo 16-bit")
    axes.set_ylabel("CPU time per capture (ms)")
    axes.set_title("Capture time against sound length\n(anchor: fread of the whole file)")


def mixing_panel(axes, times):
    drawn = False
    for build, style in build_styles(times):
        points = {decks: 1e9 / ns for decks, ns in times[build]["MixDecks"].items() if ns > 0}
        drawn |= curve(axes, points, f"mixing 44.1 kHz stereo ({build})", "tab:cyan", style)
        for name, label, colour in MIX_PARTS:
            points = {decks: 1e9 / ns for decks, ns in times[build][name].items() if ns > 0}
            curve(axes, points, f"{label} ({build})", colour, style)
    axes.set_xlabel("decks playing")
    axes.set_ylabel("x real time (CPU time of one second of output)")
    axes.set_title("Mixing speed against the number of decks\n(anchor: real time, the black line; targets: crosses)")
    if real_time_axes(axes, drawn, "not measured by this build's benchmarks yet"):
        for decks, target in MIX_TARGETS:
            axes.plot([decks], [target], "x", color="tab:red", markersize=9, zorder=1)


def real_time_axes(axes, drawn, missing):
    """Logarithmic axes with real time as a black line, or `missing` said in
    an empty panel; whether anything was drawn."""
    if drawn:
        axes.set_xscale("log", base=2)
        axes.set_yscale("log")
        axes.axhline(1, color="black", linewidth=0.8)
    else:
        axes.text(0.5, 0.5, missing, ha="center", va="center", transform=axes.transAxes, color="gray")
        axes.set_xticks([])
        axes.set_yticks([])
    return drawn


def peers_panel(axes, times):
    drawn = False
    for name, label, colour, style in PEER_CURVES:
        measured = times.get("64-bit", {}).get(name, {})
        points = {voices: 1e9 / ns for voices, ns in measured.items() if ns > 0}
        drawn |= curve(axes, points, label, colour, style)
    axes.set_xlabel("voices playing (one 44.1 kHz stereo sound, looping)")
    axes.set_ylabel("x real time (CPU time of one second of output)")
    axes.set_title("Mixing against the peers, 64-bit build\n(solid: at the sound's rate; dotted: every voice at 1.25 x)")
    real_time_axes(axes, drawn, "the peers were not measured in this run")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    times = read_times(argv[1])
    figure, grid = plt.subplots(2, 2, figsize=(14, 12))
    panels = grid.flatten()
    play_panel(panels[0], times)
    capture_panel(panels[1], times)
    mixing_panel(panels[2], times)
    peers_panel(panels[3], times)
    for axes in panels:
        axes.grid(True, which="both", alpha=0.25)
        if axes.get_legend_handles_labels()[0]:
            axes.legend(fontsize=7, loc="best")
    figure.suptitle("Vek engineers at scale: medians of CPU time from `make bench` "
                    "(solid: 64-bit build, dashed: 32-bit build)")
    figure.tight_layout()
    figure.savefig(argv[2], dpi=90)
    print(f"scale picture: {argv[2]}")


if __name__ == "__main__":
    main(sys.argv)
