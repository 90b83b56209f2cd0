#!/usr/bin/env python3
"""Checks the release's two zips (make release) as a game author unpacks them:
the debug zip over the release, into one folder.

    check-release.py ROOT ENGINEER_LIST

ROOT is the project's root (the zips are in ROOT/out/release, the manifest is
ROOT/scripts/release-manifest.txt); ENGINEER_LIST the build's list of
engineers (build/win32/engineers.txt). It checks that

- both zips have the one top folder vek-engineers-VERSION-win32, and the
  debug zip adds files without replacing any;
- the release holds what the manifest lists and nothing else: every program
  with its NAME.debug in the debug zip, every text, licence text and made
  file; every text to read (not the recipe's files in SOURCES) has Windows
  line endings;
- INSTALL.txt names only files of LICENSES that are there, and says to pass
  on every licence text of the libraries inside every binary;
- through the unpacked debug files, the entry of each engineer's export
  VekGrabInfos (its address from the export table) resolves to the file and
  a line of that function as the repository has them;
- DEBUGGING.txt's worked example holds: the image base it names is the
  binary's, the address is that base and the offset, and its addr2line and
  c++filt commands print what it says, the function and the file the
  manifest names, at a line of that function.

Exits 1 naming each problem.
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

PREFIX = "i686-w64-mingw32-"
problems = []


def problem(text):
    problems.append(text)
    print(f"check-release: {text}")


def manifest_entries(root):
    entries = []
    with open(os.path.join(root, "scripts", "release-manifest.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.lstrip().startswith("#"):
                entries.append(line.split())
    return entries


def of_kind(entries, kind):
    return [e[1:] for e in entries if e[0] == kind]


def run(*command, cwd=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    return done.stdout.splitlines() if done.returncode == 0 else None


def unpack(archive, top, into):
    """The zip's names, after checking that each lies in the folder TOP."""
    with zipfile.ZipFile(archive) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        outside = [n for n in names if not n.startswith(top + "/")]
        if outside:
            problem(f"{os.path.basename(archive)} holds files outside {top}/: {', '.join(outside[:3])}")
        present = [n for n in names if os.path.exists(os.path.join(into, n))]
        if present:
            problem(f"{os.path.basename(archive)} would replace {', '.join(present[:3])}")
        z.extractall(into)
    return [n[len(top) + 1:] for n in names if n.startswith(top + "/")]


def function_lines(path, name):
    """The lines (first, last) of the definition of NAME (qualified or not) in PATH."""
    parts = name.split("::")
    wanted = "::".join(parts[-2:]) if len(parts) > 2 else parts[-1]
    lines = open(path, encoding="utf-8").read().splitlines()
    pattern = re.compile(r"(^|[\s*&:])" + re.escape(wanted) + r"\(")
    for at, line in enumerate(lines):
        if line and not line[0].isspace() and pattern.search(line) and not line.rstrip().endswith(";"):
            for end in range(at, len(lines)):
                if lines[end] == "}":
                    return at + 1, end + 1
    return None


def resolves(folder, binary, address, source_root, function, source):
    """addr2line through the unpacked debug files: the function and file:line of ADDRESS."""
    found = run(PREFIX + "addr2line", "-f", "-e", binary, f"0x{address:X}", cwd=folder)
    if not found or len(found) != 2:
        problem(f"addr2line gives nothing for {binary} 0x{address:X}")
        return None
    name, place = found
    file, _, line = place.rpartition(":")
    where = f"{binary} 0x{address:X} is {name} at {place}"
    if file != source:
        problem(f"{where}, not in {source} (the line tables name a file the repository does not have)")
        return found
    extent = function_lines(os.path.join(source_root, source), function)
    if extent is None:
        problem(f"{source} does not define {function}")
    elif not line.isdigit() or not extent[0] <= int(line) <= extent[1]:
        problem(f"{where}, outside {function}, lines {extent[0]}-{extent[1]} of {source}")
    else:
        print(f"check-release: {where} ({function}: lines {extent[0]}-{extent[1]})")
    return found


def image_base(folder, binary):
    for line in run(PREFIX + "objdump", "-p", binary, cwd=folder) or []:
        fields = line.split()
        if fields[:1] == ["ImageBase"]:
            return int(fields[1], 16)
    problem(f"{binary} has no image base")
    return 0


def export_rva(folder, binary, export):
    dump = run(PREFIX + "objdump", "-p", binary, cwd=folder) or []
    addresses, names, table = {}, {}, None
    for line in dump:
        if line.startswith("Export Address Table -- Ordinal Base"):
            table = addresses
        elif line.startswith("[Ordinal/Name Pointer] Table"):
            table = names
        elif not line.strip():
            table = None
        elif table is addresses:
            m = re.match(r"\s*\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-f]+) Export RVA", line)
            if m:
                addresses[int(m.group(1))] = int(m.group(2), 16)
        elif table is names:
            m = re.match(r"\s*\[\s*(\d+)\] (\S+)", line)
            if m:
                names[m.group(2)] = int(m.group(1))
    if export not in names or names[export] not in addresses:
        problem(f"{binary} does not export {export}")
        return None
    return addresses[names[export]]


def defining_file(root, function):
    """The one .cpp file of the repository that defines FUNCTION, as the repository names it."""
    found = []
    for folder in ("engineer", "framework", "kit", "platform"):
        for at, _, files in os.walk(os.path.join(root, folder)):
            for file in files:
                path = os.path.join(at, file)
                if file.endswith(".cpp") and function_lines(path, function):
                    found.append(os.path.relpath(path, root).replace(os.sep, "/"))
    return found[0] if len(found) == 1 else None


def check_debugging_text(folder, root, example):
    file, function, source = example
    text = open(os.path.join(folder, "DEBUGGING.txt"), encoding="utf-8").read().replace("\r\n", "\n")
    offset = re.search(re.escape(file) + r"\+0x([0-9A-F]+)", text)
    sum_line = re.search(r"so 0x([0-9A-F]+) \+ 0x([0-9A-F]+) = 0x([0-9A-F]+)\.", text)
    shown = [line[5:] for line in text.splitlines() if line.startswith("     ") and not line.startswith("      ")]
    if not offset or not sum_line or len(shown) != 5:
        problem("DEBUGGING.txt has no worked example: BINARY+0xOFFSET, the sum, the two commands and what they print")
        return
    base, added, address = (int(x, 16) for x in sum_line.groups())
    command = shown[0].split()
    binary = next((b for b in command if b.endswith(file)), None)
    if binary is None or command[:3] != [PREFIX + "addr2line", "-f", "-e"] or command[-1] != f"0x{address:X}":
        problem(f"DEBUGGING.txt's command is not addr2line -f -e on {file} at 0x{address:X}: {shown[0]}")
        return
    if int(offset.group(1), 16) != added or base + added != address:
        problem(f"DEBUGGING.txt's sum does not hold: 0x{base:X} + 0x{added:X} is not 0x{address:X}, "
                f"or its offset is not {file}+0x{offset.group(1)}")
    if image_base(folder, binary) != base:
        problem(f"DEBUGGING.txt gives {binary} the image base 0x{base:X}, its header 0x{image_base(folder, binary):X}")
    found = resolves(folder, binary, address, root, function, source)
    if found is not None and found != shown[1:3]:
        problem(f"DEBUGGING.txt says addr2line prints {shown[1:3]}, it prints {found}")
    echo = re.fullmatch(r"echo (\S+) \| (\S+) -n", shown[3])
    demangled = echo and subprocess.run([PREFIX + "c++filt", "-n"], input=echo.group(1) + "\n", capture_output=True,
                                        text=True).stdout.strip()
    if not echo or echo.group(2) != PREFIX + "c++filt" or demangled != shown[4]:
        problem(f"DEBUGGING.txt's c++filt command does not print what it says: {shown[3]} gives {demangled!r}")
    elif not demangled.startswith(function + "("):
        problem(f"DEBUGGING.txt's example function is {demangled}, the manifest names {function}")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    root, engineer_list = argv[1], argv[2]
    version = open(os.path.join(root, "VERSION"), encoding="utf-8").readline().strip()
    name = f"vek-engineers-{version}-win32"
    zips = os.path.join(root, "out", "release")
    entries = manifest_entries(root)
    engineers = [line.split()[0] for line in open(engineer_list, encoding="utf-8") if line.strip()]
    programs = [f"Extensions/{e}" for e in engineers] + [p[0] for p in of_kind(entries, "program")]
    for archive in (f"{name}.zip", f"{name}-debug.zip"):
        if not os.path.isfile(os.path.join(zips, archive)):
            sys.exit(f"check-release: no {archive} in {zips} (make release makes it)")

    with tempfile.TemporaryDirectory() as work:
        shipped = set(unpack(os.path.join(zips, f"{name}.zip"), name, work))
        debug = set(unpack(os.path.join(zips, f"{name}-debug.zip"), name, work))
        folder = os.path.join(work, name)

        # What is there, against the manifest.
        wanted = set(programs) | {b[0] for b in of_kind(entries, "built")} | {t[0] for t in of_kind(entries, "text")}
        wanted |= {m[0].replace("$NAME", name) for m in of_kind(entries, "made")}
        links = of_kind(entries, "links")
        everywhere = [lib for entry in links if entry[0] == "*" for lib in entry[1:]]
        licences = {e[0]: e[2:] for e in of_kind(entries, "licence")}
        for library in {lib for entry in links for lib in entry[1:]}:
            for text in licences.get(library, []):
                base = "debian-copyright" if text.startswith("doc:") else text.split(":", 1)[1]
                wanted.add(f"LICENSES/{library}/{base}.txt")
        for file in sorted(wanted - shipped):
            problem(f"the release lacks {file}")
        for file in sorted(shipped - wanted):
            if not file.startswith("SOURCES/"):
                problem(f"the release holds {file}, which the manifest does not list")
        for file in sorted(set(f"{p}.debug" for p in programs) ^ debug):
            problem(f"the debug zip {'lacks' if file not in debug else 'holds the unlisted'} {file}")
        for file in sorted(shipped):
            # SOURCES holds the recipe's own files as the recipe reads them.
            if file.endswith((".txt", ".scene")) and (not file.startswith("SOURCES/") or file == "SOURCES/README.txt"):
                data = open(os.path.join(folder, file), "rb").read()
                if data.count(b"\n") != data.count(b"\r\n"):
                    problem(f"{file} has lines that do not end with CR LF")

        # INSTALL.txt: the licence texts it names are there, and every
        # game is told to pass on those of the runtimes in every binary.
        install = open(os.path.join(folder, "INSTALL.txt"), encoding="utf-8").read()
        flowing = re.sub(r"\s+", " ", install)
        for path in sorted(set(re.findall(r"LICENSES\\[^\s,;:]*[^\s,;:.]", install))):
            if path.replace("\\", "/") not in shipped:
                problem(f"INSTALL.txt names {path}, which the release does not hold")
        passes_on = flowing[flowing.find("What a game passes on"):flowing.find("Which formats each engineer")]
        for library in everywhere:
            for file in sorted(f for f in shipped if f.startswith(f"LICENSES/{library}/")):
                if file.replace("/", "\\") not in passes_on:
                    problem(f"INSTALL.txt does not tell every game to pass on {file}")

        # The debug information, through the unpacked debug files.
        export_source = defining_file(root, "VekGrabInfos")
        if export_source is None:
            problem("no one file of the repository defines VekGrabInfos")
        for engineer in engineers:
            binary = f"Extensions/{engineer}"
            rva = export_rva(folder, binary, "VekGrabInfos")
            if rva is not None and export_source:
                resolves(folder, binary, image_base(folder, binary) + rva, root, "VekGrabInfos", export_source)
        for example in of_kind(entries, "debug-example"):
            check_debugging_text(folder, root, example)

    if problems:
        print(f"check-release: {len(problems)} problems")
        return 1
    print(f"check-release: {name}.zip and {name}-debug.zip hold what the manifest lists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
