#!/usr/bin/env python3
"""Writes the release's software bill of materials, an SPDX 2.3 JSON document.

    make-sbom.py --stage DIR --output NAME --version V --commit ID --epoch T
                 --pins FILE --patches DIR --packages DIR --toolchain FILE
                 --dll FILE [--binary FILE=VERSION]...

It describes the release (the folder DIR, as it is zipped): every binary it
ships (FILE, relative to DIR, with its SHA-1 and SHA-256), what each one is
built from, and how they hang together:

- libsndfile-1.dll (--dll) CONTAINS the seven Debian source packages pinned
  in FILE (--pins, cmake/pinned-sources.txt): each with its upstream and
  Debian version, a purl, the SHA-256 of its .dsc and its licence as an
  SPDX expression; each patch in DIR/PACKAGE/ (--patches, cmake/patches) is
  a file of the document with its sums and what its header names (the
  upstream commit it answers, the CVE), related to its package by
  PATCH_APPLIED; the CVEs are also the package's advisories.
- every binary CONTAINS the toolchain's runtime libraries that are linked
  into it statically, from the Debian packages and versions in the
  toolchain file ("package version architecture" lines, as make-release.sh
  reads them from dpkg).

The document is the same bytes for the same inputs: its date is the epoch
(SOURCE_DATE_EPOCH), its namespace is derived from the version and the
commit, and everything is listed in a fixed order.

It writes nothing and exits 1, naming each problem, when the pins, the patch
folders and the packages the DLL's build kept (--packages,
build/win32/libsndfile-win32/packages) disagree: a patch folder of a package
that is not pinned, a pinned package the build did not use, a package kept
at another version or with another .dsc than its pin, a patch whose header
has no "Upstream commit:" line; and when the document it made lacks a field
that SPDX 2.3 requires (checked here: Debian has no SPDX schema validator).
"""
import argparse
import hashlib
import json
import os
import re
import sys
import time
import uuid

# What each pinned source package is, as built into libsndfile-1.dll:
# the licence of the parts the DLL holds (an SPDX expression), the licence
# that Debian's copyright record gives its files as a whole (Files: *),
# checked so that a relicensing shows, and where its upstream commits are
# seen. FLAC's record gives its programs' licence for the whole; the DLL
# holds only libFLAC, under Xiph's BSD licence (COPYING.Xiph).
SOURCE_PACKAGES = {
    "libogg": {
        "licence": "BSD-3-Clause", "debian": "BSD-3-clause",
        "summary": "Ogg bitstream library",
        "commits": "https://gitlab.xiph.org/xiph/ogg/-/commit/{}",
    },
    "libvorbis": {
        "licence": "BSD-3-Clause", "debian": "BSD-3-Clause",
        "summary": "Vorbis audio decoder and encoder libraries",
        "commits": "https://gitlab.xiph.org/xiph/vorbis/-/commit/{}",
    },
    "flac": {
        "licence": "BSD-3-Clause", "debian": None,
        "summary": "libFLAC, the Free Lossless Audio Codec library",
        "comment": "Only libFLAC is built (no programs, no C++ library), under Xiph's BSD licence "
                   "(LICENSES/flac/COPYING.Xiph.txt); Debian's copyright record gives the programs' "
                   "licence for the package as a whole.",
        "commits": "https://github.com/xiph/flac/commit/{}",
    },
    "opus": {
        "licence": "BSD-3-Clause", "debian": "BSD-3-clause",
        "summary": "Opus audio codec library",
        "commits": "https://gitlab.xiph.org/xiph/opus/-/commit/{}",
    },
    "mpg123": {
        "licence": "LGPL-2.1-only", "debian": "LGPL-2.1",
        "summary": "libmpg123, the MPEG audio decoder library",
        "comment": "Only libmpg123 is built, without network code, output modules or messages.",
        "commits": None,
    },
    "lame": {
        "licence": "LGPL-2.0-or-later", "debian": "LGPL-2+",
        "summary": "libmp3lame, the MP3 encoder library",
        "comment": "Only libmp3lame is built (no front end, no decoder); libsndfile writes MP3 with it.",
        "commits": None,
    },
    "libsndfile": {
        "licence": "LGPL-2.1-or-later AND Apache-2.0", "debian": "LGPL-2.1+",
        "summary": "library for reading and writing sampled sound files",
        "comment": "LGPL-2.1-or-later, its ALAC decoder Apache-2.0; Debian's copyright record "
                   "(LICENSES/libsndfile/debian-copyright.txt) names every file's licence.",
        "commits": "https://github.com/libsndfile/libsndfile/commit/{}",
    },
}

# The toolchain's runtime libraries, linked statically: by the Debian binary
# package that ships them for i686-w64-mingw32. libstdc++ is in our C++
# binaries only; libsndfile-1.dll is C.
RUNTIMES = [
    {
        "package": "gcc-mingw-w64-i686-posix", "name": "libgcc and libssp",
        "licence": "GPL-3.0-or-later WITH GCC-exception-3.1", "cxx_only": False,
        "summary": "GCC's runtime support library and its stack protector library, for i686-w64-mingw32",
        "comment": "Linked statically; LICENSES/gcc-runtime holds the licence and its exception.",
    },
    {
        "package": "g++-mingw-w64-i686-posix", "name": "libstdc++",
        "licence": "GPL-3.0-or-later WITH GCC-exception-3.1", "cxx_only": True,
        "summary": "GCC's C++ standard library, for i686-w64-mingw32",
        "comment": "Linked statically; LICENSES/gcc-runtime holds the licence and its exception.",
    },
    {
        "package": "mingw-w64-i686-dev", "name": "mingw-w64 runtime",
        "licence": "ZPL-2.1 AND MIT AND BSD-3-Clause AND LicenseRef-public-domain", "cxx_only": False,
        "summary": "the mingw-w64 C runtime (start-up code, libmingwex) and winpthreads, for i686-w64-mingw32",
        "comment": "Linked statically. The C runtime's main licences (ZPL-2.1, the start-up code in the "
                   "public domain) and winpthreads' (MIT, BSD-3-Clause); Debian's copyright record "
                   "(LICENSES/mingw-w64-runtime/debian-copyright.txt) names every file's.",
    },
]

EXTRACTED_LICENCES = {
    "LicenseRef-public-domain": {
        "name": "public domain",
        "extractedText": "Files that their authors placed in the public domain, as Debian's copyright "
                         "record of the package (in LICENSES/ of this release) lists them.",
    },
}

DLL_COMMENT = "libsndfile and the codec libraries it reads through, linked into one DLL."
PROBLEMS = []


def problem(text):
    PROBLEMS.append(text)


def sums(path):
    with open(path, "rb") as f:
        data = f.read()
    return hashlib.sha1(data).hexdigest(), hashlib.sha256(data).hexdigest()


def checksums(path):
    sha1, sha256 = sums(path)
    return [{"algorithm": "SHA1", "checksumValue": sha1}, {"algorithm": "SHA256", "checksumValue": sha256}]


def spdx_id(kind, text):
    """An SPDX identifier: letters, digits, '.' and '-' only (g++ as gxx)."""
    return f"SPDXRef-{kind}-" + re.sub(r"[^A-Za-z0-9.]+", "-", text.replace("+", "x")).strip("-")


def upstream_version(debian_version):
    """1:1.2.0-1+deb12u1 -> 1.2.0; 1.4.2+ds-2 -> 1.4.2 (Debian's repacking suffix dropped)."""
    version = re.sub(r"^[0-9]+:", "", debian_version)
    if "-" in version:
        version = version.rsplit("-", 1)[0]
    return re.sub(r"[+~](ds|dfsg|repack)[0-9.]*$", "", version)


def purl(name, version, arch):
    quoted = "".join(c if re.match(r"[A-Za-z0-9.\-_~]", c) else "%{:02X}".format(ord(c)) for c in version)
    return f"pkg:deb/debian/{name}@{quoted}?arch={arch}"


def conjunction(expressions):
    """EXPRESSIONS joined by AND, each term once: an expression with an OR
    in it is one term, in parentheses."""
    terms = []
    for expression in expressions:
        terms += [f"({expression})"] if " OR " in expression else expression.split(" AND ")
    return " AND ".join(dict.fromkeys(terms))


def read_pins(path):
    """{package: {"version", "files": {name: sha256}}} in the list's order."""
    pins = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if len(fields) != 4:
                problem(f"{path}:{number}: a row must be 'package version sha256 file'")
                continue
            package, version, sha256, name = fields
            pin = pins.setdefault(package, {"version": version, "files": {}})
            if version != pin["version"]:
                problem(f"{path}:{number}: {package} is pinned at {pin['version']} and at {version}")
            if not re.fullmatch(r"[0-9a-f]{64}", sha256):
                problem(f"{path}:{number}: {sha256} is not a SHA-256 sum")
            pin["files"][name] = sha256
    for package, pin in pins.items():
        dscs = [name for name in pin["files"] if name.endswith(".dsc")]
        if len(dscs) != 1:
            problem(f"{path}: {package} has {len(dscs)} .dsc rows, not one")
        pin["dsc"] = dscs[0] if dscs else None
    return pins


def header_fields(text):
    """The plain-text header of a patch (before its first file's '--- '
    and '+++ ' lines) as {field: value}, a field's value running on over the
    lines up to a blank line or the next field; and what the patch does."""
    lines = text.splitlines()
    end = len(lines)
    for i in range(len(lines) - 1):
        if lines[i].startswith("--- ") and lines[i + 1].startswith("+++ "):
            end = i
            break
    fields, current, prose = {}, None, [[]]
    for line in lines[:end]:
        match = re.match(r"^(Upstream commit|CVE):\s*(.*)$", line, re.IGNORECASE)
        if match:
            current = match.group(1).lower()
            fields[current] = match.group(2).strip()
        elif current and line.strip():
            fields[current] += " " + line.strip()
        elif line.strip():
            prose[-1].append(line.strip())
        else:
            current = None
            prose.append([])
    # What the patch does: the first sentence of its first paragraph of prose.
    first = " ".join(next((p for p in prose if p), []))
    title = re.match(r"^(.*?[.!?])(\s|$)", first)
    return fields, title.group(1) if title else first


def read_patch(path, package, number):
    """What a patch header says, or None (with the problem) when it says too little."""
    with open(path, encoding="utf-8", errors="replace") as f:
        fields, title = header_fields(f.read())
    shown = f"patches/{package}/{os.path.basename(path)}"
    if "upstream commit" not in fields or not fields["upstream commit"]:
        problem(f"{shown}: its header has no 'Upstream commit:' line")
        return None
    upstream = fields["upstream commit"]
    own = upstream.lower().startswith("none")
    # 09xx are our own fixes; every other number answers an upstream fix.
    if own and not number.startswith("09"):
        problem(f"{shown}: its header says 'Upstream commit: {upstream}', but only 09xx patches are our own fixes")
    if not own and number.startswith("09"):
        problem(f"{shown}: an 09xx patch (our own fixes) whose header names 'Upstream commit: {upstream}'")
    # One patch answers one upstream fix: the first commit id the line
    # names is it (a later one is what it followed or was merged with).
    first = None if own else re.search(r"\b[0-9a-f]{7,40}\b", upstream)
    commits = [first.group(0)] if first else []
    # The CVE line, and a CVE that the upstream commit's line names.
    cves = list(dict.fromkeys(re.findall(r"CVE-[0-9]{4}-[0-9]{4,}", fields.get("cve", "") + " " + upstream)))
    return {"title": title, "upstream": upstream, "own": own, "commits": commits, "cves": cves}


def read_patches(root, pins):
    """{package: [(file, what its header says)]}, every patch folder checked against the pins."""
    patches = {}
    if not os.path.isdir(root):
        return patches
    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if not os.path.isdir(path):
            if entry.endswith(".patch"):
                problem(f"patches/{entry} lies outside a package's folder: the build applies no patch there")
            continue
        if entry not in pins:
            problem(f"patches/{entry}/ is a patch folder of {entry}, which is not pinned")
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(".patch"):
                continue
            match = re.match(r"^([0-9]{4})-.+\.patch$", name)
            if not match:
                problem(f"patches/{entry}/{name}: a patch is named NNNN-NAME.patch")
                continue
            what = read_patch(os.path.join(path, name), entry, match.group(1))
            if what:
                patches.setdefault(entry, []).append((os.path.join(path, name), what))
    return patches


def dsc_field(path, field):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(field + ":"):
                return line.split(":", 1)[1].strip()
    return None


def check_kept(kept, pins):
    """The packages the DLL's build kept must be the pinned ones, at their pins."""
    used = set(os.listdir(kept)) if os.path.isdir(kept) else set()
    if not used:
        problem(f"{kept} holds no source package (the win32 build keeps them)")
    for package in sorted(used - set(pins)):
        problem(f"the build kept {package}, which is not pinned (in {kept})")
    for package, pin in pins.items():
        if package not in used:
            problem(f"{package} is pinned, but the DLL's build did not use it (not in {kept})")
            continue
        folder = os.path.join(kept, package)
        try:
            with open(os.path.join(folder, "missing"), encoding="utf-8") as f:
                missing = set(f.read().split())
        except OSError:
            missing = set()
        dscs = [n for n in os.listdir(folder) if n.endswith(".dsc")]
        for dsc in dscs:
            version = dsc_field(os.path.join(folder, dsc), "Version")
            if version != pin["version"]:
                problem(f"{package}: the build kept {dsc} at version {version}, the pin is {pin['version']}")
        for name, sha256 in pin["files"].items():
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                if sums(path)[1] != sha256:
                    problem(f"{package}: the build kept {name}, whose SHA-256 is not the pinned one")
            elif name not in missing or name == pin["dsc"]:
                problem(f"{package}: the build kept no {name}, which is pinned")


def licence_of_whole(path):
    """The licence that a Debian copyright record gives Files: *."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    match = re.search(r"^Files: \*\n(?:[^\n]+\n)*?License: *([^\n]*)", text, re.MULTILINE)
    return match.group(1).strip() if match else None


def read_toolchain(path):
    packages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                packages[fields[0]] = {"version": fields[1], "arch": fields[2]}
    return packages


def package_entry(ident, name, version, **more):
    entry = {"SPDXID": ident, "name": name, "versionInfo": version, "downloadLocation": "NOASSERTION"}
    entry.update(more)
    entry.setdefault("filesAnalyzed", False)
    entry.setdefault("licenseConcluded", "NOASSERTION")
    entry.setdefault("copyrightText", "NOASSERTION")
    return entry


def build_document(args, pins, patches, toolchain):
    kept = args.packages
    name = args.output[:-len(".spdx.json")] if args.output.endswith(".spdx.json") else args.output
    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(args.epoch))
    namespace_id = uuid.uuid5(uuid.NAMESPACE_URL, f"vek-engineers/{name}/{args.commit}")
    packages, files, relationships = [], [], []

    def relate(a, kind, b):
        relationships.append({"spdxElementId": a, "relationshipType": kind, "relatedSpdxElement": b})

    release = spdx_id("Release", name)
    packages.append(package_entry(
        release, "vek-engineers", args.version, packageFileName=f"{name}.zip",
        primaryPackagePurpose="ARCHIVE", licenseDeclared="NOASSERTION", supplier="NOASSERTION",
        comment=f"The release {name}: the binaries below, their licences (LICENSES/) and the "
                f"sources of libsndfile-1.dll (SOURCES/); built from commit {args.commit}."))
    relate("SPDXRef-DOCUMENT", "DESCRIBES", release)

    # The source packages in libsndfile-1.dll, in build order.
    sources = []
    for package, pin in pins.items():
        known = SOURCE_PACKAGES.get(package)
        if known is None:
            problem(f"{package} is pinned, but make-sbom.py does not know its licence (SOURCE_PACKAGES)")
            continue
        if known["debian"] is not None:
            found = licence_of_whole(os.path.join(kept, package, "licenses", "debian-copyright"))
            if found is not None and found != known["debian"]:
                problem(f"{package}: Debian's copyright record gives its files {found}, "
                        f"make-sbom.py expects {known['debian']} ({known['licence']})")
        ident = spdx_id("Source", package)
        carried = patches.get(package, [])
        refs = [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                 "referenceLocator": purl(package, pin["version"], "source")}]
        # Each CVE and each upstream commit once, with the patches that carry it.
        cves, commits = {}, {}
        for path, what in carried:
            patch_name = f"patches/{package}/{os.path.basename(path)}"
            for cve in what["cves"]:
                cves.setdefault(cve, []).append(patch_name)
            for commit in what["commits"]:
                commits.setdefault(commit, []).append(patch_name)
        for cve, by in cves.items():
            refs.append({"referenceCategory": "SECURITY", "referenceType": "advisory",
                         "referenceLocator": f"https://nvd.nist.gov/vuln/detail/{cve}",
                         "comment": f"{cve}, mended by {', '.join(by)}"})
        if known["commits"]:
            for commit, by in commits.items():
                refs.append({"referenceCategory": "SECURITY", "referenceType": "fix",
                             "referenceLocator": known["commits"].format(commit),
                             "comment": f"upstream commit {commit}, carried as {', '.join(by)}"})
        upstream_fixes = [w for _, w in carried if not w["own"]]
        own_fixes = [w for _, w in carried if w["own"]]
        comment = (f"Debian source package {package} {pin['version']}, with {len(upstream_fixes)} upstream "
                   f"fix(es) and {len(own_fixes)} fix(es) of our own carried as patches (their PATCH_APPLIED "
                   f"relationships); its files are in SOURCES/ of the release.")
        if known.get("comment"):
            comment += " " + known["comment"]
        entry = package_entry(
            ident, package, upstream_version(pin["version"]),
            packageFileName=pin["dsc"] or "NOASSERTION",
            checksums=[{"algorithm": "SHA256", "checksumValue": pin["files"].get(pin["dsc"], "")}],
            supplier="Organization: Debian", primaryPackagePurpose="SOURCE",
            sourceInfo=f"Debian's source package {package} {pin['version']} (bookworm), as pinned in "
                       f"SOURCES/pinned-sources.txt",
            licenseDeclared=known["licence"], summary=known["summary"], comment=comment,
            externalRefs=refs)
        packages.append(entry)
        sources.append(ident)
        for path, what in carried:
            file_id = spdx_id("Patch", f"{package}-{os.path.basename(path)[:-len('.patch')]}")
            said = f"Upstream commit: {what['upstream']}"
            if what["cves"]:
                said += "; CVE: " + ", ".join(what["cves"])
            files.append({
                "SPDXID": file_id,
                "fileName": f"./SOURCES/patches/{package}/{os.path.basename(path)}",
                "fileTypes": ["SOURCE"],
                "checksums": checksums(path),
                "licenseConcluded": "NOASSERTION",
                "copyrightText": "NOASSERTION",
                "comment": f"{what['title']} {said}" if what["title"] else said,
            })
            relate(file_id, "PATCH_APPLIED", ident)

    # The toolchain's runtimes.
    runtimes = []
    for runtime in RUNTIMES:
        found = toolchain.get(runtime["package"])
        if found is None:
            problem(f"the toolchain package {runtime['package']} is not in the toolchain list")
            continue
        ident = spdx_id("Runtime", runtime["package"])
        packages.append(package_entry(
            ident, runtime["name"], upstream_version(found["version"]),
            supplier="Organization: Debian", primaryPackagePurpose="LIBRARY",
            sourceInfo=f"from Debian's package {runtime['package']} {found['version']}",
            licenseDeclared=runtime["licence"], summary=runtime["summary"], comment=runtime["comment"],
            externalRefs=[{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                           "referenceLocator": purl(runtime["package"], found["version"], found["arch"])}]))
        runtimes.append((ident, runtime["cxx_only"]))

    # The binaries: libsndfile-1.dll and ours.
    by_id = {p["SPDXID"]: p for p in packages}
    binaries = [(args.dll, upstream_version(pins["libsndfile"]["version"]) if "libsndfile" in pins else "NOASSERTION",
                 True)]
    for spec in args.binary:
        file, _, version = spec.partition("=")
        binaries.append((file, version or "NOASSERTION", False))
    for file, version, is_dll in binaries:
        path = os.path.join(args.stage, file)
        if not os.path.isfile(path):
            problem(f"the release holds no {file}")
            continue
        ident = spdx_id("Binary", file)
        purpose = "APPLICATION" if file.lower().endswith(".exe") else "LIBRARY"
        inside = ([s for s in sources] if is_dll else []) + [r for r, cxx_only in runtimes if not (cxx_only and is_dll)]
        more = {}
        if is_dll:
            # Nothing but our own code is in our binaries besides the
            # runtimes, and that code's licence is not stated; the DLL's
            # is that of everything linked into it.
            more = {"comment": DLL_COMMENT,
                    "licenseConcluded": conjunction(by_id[i]["licenseDeclared"] for i in inside)}
        packages.append(package_entry(
            ident, os.path.basename(file), version, packageFileName=file, checksums=checksums(path),
            supplier="NOASSERTION", primaryPackagePurpose=purpose, licenseDeclared="NOASSERTION", **more))
        relate(release, "CONTAINS", ident)
        for component in inside:
            relate(ident, "CONTAINS", component)

    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        "documentNamespace": f"https://spdx.org/spdxdocs/{name}-{namespace_id}",
        "creationInfo": {
            "created": created,
            "creators": [f"Tool: vek-engineers-make-sbom-{args.version}"],
            "comment": "Written by scripts/make-sbom.py from the pinned source list, the patch folders "
                       "and the toolchain's Debian packages when the release was made.",
        },
        "hasExtractedLicensingInfos": [dict(licenseId=k, **v) for k, v in sorted(EXTRACTED_LICENCES.items())],
        "packages": packages,
        "files": sorted(files, key=lambda f: f["fileName"]),
        "relationships": relationships,
    }


# The checks: what SPDX 2.3 requires of the document and of each element,
# with its identifiers, dates, sums and licence expressions well formed, and
# every relationship between elements the document has.
DATE = re.compile(r"^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])T([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]Z$")
IDENT = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
SUM_LENGTHS = {"SHA1": 40, "SHA256": 64}
RELATIONSHIPS = {"DESCRIBES", "CONTAINS", "PATCH_APPLIED"}
PURPOSES = {"APPLICATION", "FRAMEWORK", "LIBRARY", "CONTAINER", "OPERATING-SYSTEM", "DEVICE", "FIRMWARE",
            "SOURCE", "ARCHIVE", "FILE", "INSTALL", "OTHER"}
REFERENCES = {"PACKAGE-MANAGER": {"purl"}, "SECURITY": {"advisory", "fix"}}
PURL = re.compile(r"^pkg:deb/debian/[a-z0-9][a-z0-9.+-]*@[A-Za-z0-9.\-_~%]+\?arch=[a-z0-9-]+$")


def licence_expression_problem(text, defined):
    """Why TEXT is not an SPDX licence expression, or None."""
    if text in ("NOASSERTION", "NONE"):
        return None
    tokens = re.findall(r"\(|\)|[A-Za-z0-9.+-]+|\S", text)
    at = 0

    def ident():
        nonlocal at
        if at >= len(tokens) or not re.fullmatch(r"[A-Za-z0-9.+-]+", tokens[at]) or tokens[at] in ("AND", "OR", "WITH"):
            raise ValueError(f"a licence identifier expected at '{' '.join(tokens[at:]) or 'the end'}'")
        if tokens[at].startswith("LicenseRef-") and tokens[at] not in defined:
            raise ValueError(f"{tokens[at]} is not in hasExtractedLicensingInfos")
        at += 1

    def term():
        nonlocal at
        if at < len(tokens) and tokens[at] == "(":
            at += 1
            expression()
            if at >= len(tokens) or tokens[at] != ")":
                raise ValueError("a ')' is missing")
            at += 1
        else:
            ident()
            if at < len(tokens) and tokens[at] == "WITH":
                at += 1
                ident()

    def expression():
        nonlocal at
        term()
        while at < len(tokens) and tokens[at] in ("AND", "OR"):
            at += 1
            term()

    try:
        expression()
        if at != len(tokens):
            raise ValueError(f"'{tokens[at]}' is left over")
    except ValueError as why:
        return str(why)
    return None


def check_document(doc):
    said = []

    def need(thing, where, *keys):
        for key in keys:
            if key not in thing or thing[key] in ("", [], None):
                said.append(f"{where}: no {key}")

    need(doc, "the document", "spdxVersion", "dataLicense", "SPDXID", "name", "documentNamespace", "creationInfo")
    if doc.get("spdxVersion") != "SPDX-2.3" or doc.get("dataLicense") != "CC0-1.0" or doc.get("SPDXID") != "SPDXRef-DOCUMENT":
        said.append("the document: spdxVersion, dataLicense or SPDXID is not SPDX 2.3's")
    need(doc.get("creationInfo", {}), "creationInfo", "created", "creators")
    if not DATE.match(doc.get("creationInfo", {}).get("created", "")):
        said.append("creationInfo: created is not a UTC date and time")
    if not re.match(r"^[a-z][a-z0-9+.-]*://[^#\s]+$", doc.get("documentNamespace", "")):
        said.append("the document: documentNamespace is not a URI without '#'")
    defined = {info["licenseId"] for info in doc.get("hasExtractedLicensingInfos", [])}
    for info in doc.get("hasExtractedLicensingInfos", []):
        need(info, info.get("licenseId", "an extracted licence"), "licenseId", "extractedText")
    idents = {"SPDXRef-DOCUMENT"}

    def element(thing, where):
        ident = thing.get("SPDXID", "")
        if not IDENT.match(ident):
            said.append(f"{where}: SPDXID {ident!r} is not SPDXRef- and letters, digits, '.' or '-'")
        if ident in idents:
            said.append(f"{where}: SPDXID {ident} is used twice")
        idents.add(ident)
        for field in ("licenseConcluded", "licenseDeclared"):
            if field in thing:
                why = licence_expression_problem(thing[field], defined)
                if why:
                    said.append(f"{where}: {field} {thing[field]!r}: {why}")
        for checksum in thing.get("checksums", []):
            length = SUM_LENGTHS.get(checksum.get("algorithm"))
            if length is None or not re.fullmatch(f"[0-9a-f]{{{length}}}", checksum.get("checksumValue", "")):
                said.append(f"{where}: checksum {checksum} is not a {checksum.get('algorithm')} sum")

    for package in doc.get("packages", []):
        where = f"package {package.get('name', '?')}"
        need(package, where, "SPDXID", "name", "downloadLocation", "versionInfo", "licenseDeclared")
        element(package, where)
        if package.get("primaryPackagePurpose", "OTHER") not in PURPOSES:
            said.append(f"{where}: primaryPackagePurpose {package['primaryPackagePurpose']} is not SPDX's")
        if package.get("filesAnalyzed") is not False:
            said.append(f"{where}: filesAnalyzed must be false (no file of it is listed)")
        for ref in package.get("externalRefs", []):
            need(ref, where + " externalRef", "referenceCategory", "referenceType", "referenceLocator")
            if ref.get("referenceType") not in REFERENCES.get(ref.get("referenceCategory"), ()):
                said.append(f"{where}: externalRef {ref.get('referenceCategory')}/{ref.get('referenceType')} is not used here")
            if ref.get("referenceType") == "purl" and not PURL.match(ref.get("referenceLocator", "")):
                said.append(f"{where}: {ref.get('referenceLocator')} is not a Debian purl")
            if " " in ref.get("referenceLocator", ""):
                said.append(f"{where}: externalRef locator {ref['referenceLocator']!r} has a space")
    for file in doc.get("files", []):
        where = f"file {file.get('fileName', '?')}"
        need(file, where, "SPDXID", "fileName", "checksums")
        element(file, where)
        if "SHA1" not in [c.get("algorithm") for c in file.get("checksums", [])]:
            said.append(f"{where}: a file's checksums must include SHA1")
    described = False
    for relation in doc.get("relationships", []):
        need(relation, "a relationship", "spdxElementId", "relationshipType", "relatedSpdxElement")
        if relation.get("relationshipType") not in RELATIONSHIPS:
            said.append(f"relationship {relation}: its type is not used here")
        for end in ("spdxElementId", "relatedSpdxElement"):
            if relation.get(end) not in idents:
                said.append(f"relationship {relation}: {relation.get(end)} is no element of the document")
        described |= relation.get("spdxElementId") == "SPDXRef-DOCUMENT" and relation.get("relationshipType") == "DESCRIBES"
    if not described:
        said.append("the document DESCRIBES nothing")
    return said


def main():
    parser = argparse.ArgumentParser(description="Writes the release's SPDX 2.3 bill of materials.")
    parser.add_argument("--stage", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--commit", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--pins", required=True)
    parser.add_argument("--patches", required=True)
    parser.add_argument("--packages", required=True)
    parser.add_argument("--toolchain", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--binary", action="append", default=[])
    args = parser.parse_args()

    pins = read_pins(args.pins)
    patches = read_patches(args.patches, pins)
    check_kept(args.packages, pins)
    doc = build_document(args, pins, patches, read_toolchain(args.toolchain))
    if not PROBLEMS:
        PROBLEMS.extend("the bill of materials is not SPDX 2.3: " + why for why in check_document(doc))
    if PROBLEMS:
        for text in PROBLEMS:
            print(f"make-sbom: {text}", file=sys.stderr)
        return 1
    with open(os.path.join(args.stage, args.output), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=2, ensure_ascii=False)
        f.write("\n")
    components = sum(1 for p in doc["packages"] if p["SPDXID"].startswith(("SPDXRef-Source-", "SPDXRef-Runtime-")))
    print(f"make-sbom: {args.output}: {len(doc['packages'])} packages ({components} components, "
          f"{len(doc['packages']) - components - 1} binaries), {len(doc['files'])} patches, "
          f"{len(doc['relationships'])} relationships")
    return 0


if __name__ == "__main__":
    sys.exit(main())
