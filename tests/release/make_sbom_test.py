#!/usr/bin/env python3
"""scripts/make-sbom.py on a small made-up release: two pinned source
packages as the DLL's build keeps them, patch folders, a stage with three
binaries. The document it writes, and each disagreement between the pins,
the patches and the kept packages that must stop the release."""
import hashlib
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "make-sbom.py")
spec = importlib.util.spec_from_file_location("make_sbom", SCRIPT)
make_sbom = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_sbom)

DIFF = "--- a/src/x.c\n+++ b/src/x.c\n@@ -1 +1 @@\n-a\n+b\n"
PATCHES = {
    "libsndfile/0101-au-data-end.patch":
        "au: the end of the audio data is computed in 64 bits.\n\n"
        "Upstream commit: a5afea2e24080ddf5c7b8e26c29cdbd94ae8226b\n"
        "  \"au: avoid int overflow while calculating data_end\"\n"
        "CVE: CVE-2022-33065\n\nThe sum is taken once, in sf_count_t.\n\n" + DIFF,
    "libsndfile/0901-own.patch":
        "Upstream commit: none (this project's own fix)\n\nFrees what a refused file held.\n\n" + DIFF,
    "flac/0001-bound.patch":
        "flac: a bound check.\n\nUpstream commit: libflac 1234abcd (pull request #7, \"a\n"
        "bound\")\nCVE: none known.\n\n" + DIFF,
    # The same upstream commit as 0001, a CVE named on the commit's line
    # only, and a commit it followed, which it does not carry.
    "flac/0002-bound-again.patch":
        "Upstream commit: 1234abcd, its second half, after 5678ef90 (CVE-2099-12345)\n\nThe other bound.\n\n" + DIFF,
}


def sha256(data):
    return hashlib.sha256(data).hexdigest()


class Fixture:
    """A release in the making, laid out as make-release.sh hands it over."""

    def __init__(self, root):
        self.root = root
        self.pins = os.path.join(root, "pinned-sources.txt")
        self.patches = os.path.join(root, "patches")
        self.packages = os.path.join(root, "packages")
        self.stage = os.path.join(root, "stage")
        self.toolchain = os.path.join(root, "toolchain.txt")
        rows = []
        for package, version, orig in (("flac", "1.4.2+ds-2", "flac_1.4.2+ds.orig.tar.xz"),
                                       ("libsndfile", "1.2.0-1+deb12u1", "libsndfile_1.2.0.orig.tar.gz")):
            kept = os.path.join(self.packages, package)
            os.makedirs(os.path.join(kept, "licenses"))
            dsc = f"{package}_{version}.dsc"
            files = {dsc: f"Source: {package}\nVersion: {version}\n".encode(), orig: package.encode() * 3}
            for name, data in files.items():
                self.write(os.path.join(kept, name), data)
                rows.append(f"{package} {version} {sha256(data)} {name}")
            # A file its .dsc lists that the archive did not serve.
            rows.append(f"{package} {version} {'0' * 64} {orig}.asc")
            self.write(os.path.join(kept, "missing"), f"{orig}.asc\n".encode())
            licence = "GPL-2+ or LGPL-2.1+" if package == "flac" else "LGPL-2.1+"
            self.write(os.path.join(kept, "licenses", "debian-copyright"),
                       f"Format: x\n\nFiles: *\nCopyright: someone\nLicense: {licence}\n text\n".encode())
        self.write(self.pins, ("# package version sha256 file\n" + "\n".join(rows) + "\n").encode())
        for name, text in PATCHES.items():
            self.write(os.path.join(self.patches, name), text.encode())
        for binary in ("libsndfile-1.dll", "Extensions/VekEng_Wave.mfx", "vekhost.exe"):
            self.write(os.path.join(self.stage, binary), binary.encode() * 10)
        self.write(self.toolchain, b"gcc-mingw-w64-i686-posix 12.2.0-14+deb12u1+25.2+b1 amd64\n"
                                   b"g++-mingw-w64-i686-posix 12.2.0-14+deb12u1+25.2+b1 amd64\n"
                                   b"mingw-w64-i686-dev 10.0.0-3 all\n")

    @staticmethod
    def write(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def run(self, commit="0123abcd", epoch=1799073401):
        result = subprocess.run(
            [sys.executable, SCRIPT, "--stage", self.stage, "--output", "vek-engineers-1.0.0-win32.spdx.json",
             "--version", "1.0.0", "--commit", commit, "--epoch", str(epoch), "--pins", self.pins,
             "--patches", self.patches, "--packages", self.packages, "--toolchain", self.toolchain,
             "--dll", "libsndfile-1.dll", "--binary", "Extensions/VekEng_Wave.mfx=1.0.0",
             "--binary", "vekhost.exe=1.0.0"],
            capture_output=True, text=True)
        path = os.path.join(self.stage, "vek-engineers-1.0.0-win32.spdx.json")
        data = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            os.remove(path)
        return result, data


class SbomTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.fixture = Fixture(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def document(self):
        result, data = self.fixture.run()
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(data)

    def test_components_versions_purls_and_sums(self):
        doc = self.document()
        packages = {p["SPDXID"]: p for p in doc["packages"]}
        flac = packages["SPDXRef-Source-flac"]
        self.assertEqual(flac["versionInfo"], "1.4.2")
        self.assertEqual(flac["externalRefs"][0]["referenceLocator"], "pkg:deb/debian/flac@1.4.2%2Bds-2?arch=source")
        with open(os.path.join(self.fixture.packages, "flac", "flac_1.4.2+ds-2.dsc"), "rb") as f:
            self.assertEqual(flac["checksums"], [{"algorithm": "SHA256", "checksumValue": sha256(f.read())}])
        self.assertEqual(flac["licenseDeclared"], "BSD-3-Clause")
        sndfile = packages["SPDXRef-Source-libsndfile"]
        self.assertEqual((sndfile["versionInfo"], sndfile["licenseDeclared"]), ("1.2.0", "LGPL-2.1-or-later AND Apache-2.0"))
        self.assertIn("pkg:deb/debian/libsndfile@1.2.0-1%2Bdeb12u1?arch=source",
                      [r["referenceLocator"] for r in sndfile["externalRefs"]])
        gxx = packages["SPDXRef-Runtime-gxx-mingw-w64-i686-posix"]
        self.assertEqual(gxx["versionInfo"], "12.2.0")
        self.assertEqual(gxx["externalRefs"][0]["referenceLocator"],
                         "pkg:deb/debian/g++-mingw-w64-i686-posix@12.2.0-14%2Bdeb12u1%2B25.2%2Bb1?arch=amd64")
        exe = packages["SPDXRef-Binary-vekhost.exe"]
        with open(os.path.join(self.fixture.stage, "vekhost.exe"), "rb") as f:
            body = f.read()
        self.assertEqual(exe["checksums"], [{"algorithm": "SHA1", "checksumValue": hashlib.sha1(body).hexdigest()},
                                            {"algorithm": "SHA256", "checksumValue": sha256(body)}])
        self.assertEqual(make_sbom.check_document(doc), [])

    def test_patches_as_their_headers_name_them(self):
        doc = self.document()
        files = {f["fileName"]: f for f in doc["files"]}
        self.assertEqual(sorted(files), ["./SOURCES/patches/flac/0001-bound.patch",
                                         "./SOURCES/patches/flac/0002-bound-again.patch",
                                         "./SOURCES/patches/libsndfile/0101-au-data-end.patch",
                                         "./SOURCES/patches/libsndfile/0901-own.patch"])
        au = files["./SOURCES/patches/libsndfile/0101-au-data-end.patch"]
        self.assertEqual(au["comment"],
                         "au: the end of the audio data is computed in 64 bits. Upstream commit: "
                         "a5afea2e24080ddf5c7b8e26c29cdbd94ae8226b \"au: avoid int overflow while calculating "
                         "data_end\"; CVE: CVE-2022-33065")
        self.assertEqual(au["checksums"][1]["checksumValue"], sha256(PATCHES["libsndfile/0101-au-data-end.patch"].encode()))
        # A field running on over two lines; no CVE in "none known".
        self.assertEqual(files["./SOURCES/patches/flac/0001-bound.patch"]["comment"],
                         "flac: a bound check. Upstream commit: libflac 1234abcd (pull request #7, \"a bound\")")
        self.assertEqual(files["./SOURCES/patches/libsndfile/0901-own.patch"]["comment"],
                         "Frees what a refused file held. Upstream commit: none (this project's own fix)")
        self.assertEqual(files["./SOURCES/patches/flac/0002-bound-again.patch"]["comment"],
                         "The other bound. Upstream commit: 1234abcd, its second half, after 5678ef90 (CVE-2099-12345); "
                         "CVE: CVE-2099-12345")
        applied = {(r["spdxElementId"], r["relatedSpdxElement"]) for r in doc["relationships"]
                   if r["relationshipType"] == "PATCH_APPLIED"}
        self.assertEqual(applied, {(au["SPDXID"], "SPDXRef-Source-libsndfile"),
                                   ("SPDXRef-Patch-libsndfile-0901-own", "SPDXRef-Source-libsndfile"),
                                   ("SPDXRef-Patch-flac-0001-bound", "SPDXRef-Source-flac"),
                                   ("SPDXRef-Patch-flac-0002-bound-again", "SPDXRef-Source-flac")})
        # Each CVE and commit once, naming every patch that carries it.
        refs = [(p["name"], r["referenceType"], r["referenceLocator"], r["comment"])
                for p in doc["packages"] for r in p.get("externalRefs", []) if r["referenceCategory"] == "SECURITY"]
        self.assertEqual(sorted(refs), [
            ("flac", "advisory", "https://nvd.nist.gov/vuln/detail/CVE-2099-12345",
             "CVE-2099-12345, mended by patches/flac/0002-bound-again.patch"),
            ("flac", "fix", "https://github.com/xiph/flac/commit/1234abcd",
             "upstream commit 1234abcd, carried as patches/flac/0001-bound.patch, patches/flac/0002-bound-again.patch"),
            ("libsndfile", "advisory", "https://nvd.nist.gov/vuln/detail/CVE-2022-33065",
             "CVE-2022-33065, mended by patches/libsndfile/0101-au-data-end.patch"),
            ("libsndfile", "fix", "https://github.com/libsndfile/libsndfile/commit/a5afea2e24080ddf5c7b8e26c29cdbd94ae8226b",
             "upstream commit a5afea2e24080ddf5c7b8e26c29cdbd94ae8226b, carried as patches/libsndfile/0101-au-data-end.patch")])

    def test_what_each_binary_contains(self):
        doc = self.document()
        contains = {}
        for r in doc["relationships"]:
            if r["relationshipType"] == "CONTAINS":
                contains.setdefault(r["spdxElementId"], set()).add(r["relatedSpdxElement"])
        runtimes = {"SPDXRef-Runtime-gcc-mingw-w64-i686-posix", "SPDXRef-Runtime-mingw-w64-i686-dev"}
        self.assertEqual(contains["SPDXRef-Binary-libsndfile-1.dll"],
                         {"SPDXRef-Source-flac", "SPDXRef-Source-libsndfile"} | runtimes)
        cxx = runtimes | {"SPDXRef-Runtime-gxx-mingw-w64-i686-posix"}
        self.assertEqual(contains["SPDXRef-Binary-Extensions-VekEng-Wave.mfx"], cxx)
        self.assertEqual(contains["SPDXRef-Binary-vekhost.exe"], cxx)
        self.assertEqual(contains["SPDXRef-Release-vek-engineers-1.0.0-win32"],
                         {"SPDXRef-Binary-libsndfile-1.dll", "SPDXRef-Binary-Extensions-VekEng-Wave.mfx",
                          "SPDXRef-Binary-vekhost.exe"})
        dll = next(p for p in doc["packages"] if p["SPDXID"] == "SPDXRef-Binary-libsndfile-1.dll")
        self.assertEqual(dll["licenseConcluded"], "BSD-3-Clause AND LGPL-2.1-or-later AND Apache-2.0 AND "
                         "GPL-3.0-or-later WITH GCC-exception-3.1 AND ZPL-2.1 AND MIT AND LicenseRef-public-domain")

    def test_same_inputs_same_bytes(self):
        _, first = self.fixture.run()
        _, again = self.fixture.run()
        self.assertEqual(first, again)
        doc = json.loads(first)
        self.assertEqual(doc["creationInfo"]["created"], "2027-01-04T14:36:41Z")
        _, other_commit = self.fixture.run(commit="89abcdef")
        self.assertNotEqual(json.loads(other_commit)["documentNamespace"], doc["documentNamespace"])

    def test_disagreements_stop_the_release(self):
        f = self.fixture
        kept_flac = os.path.join(f.packages, "flac")

        def unpinned_patch_folder():
            f.write(os.path.join(f.patches, "opus", "0001-x.patch"), b"Upstream commit: abcdef1 x\n\n" + DIFF.encode())

        def no_upstream_line():
            f.write(os.path.join(f.patches, "flac", "0002-y.patch"), b"flac: y.\n\nUpstream: abcdef1 y\n\n" + DIFF.encode())

        def replace_in(path, old, new):
            with open(path, "rb") as fh:
                data = fh.read()
            assert old in data
            f.write(path, data.replace(old, new))

        cases = [
            ("a patch folder of an unpinned package", unpinned_patch_folder,
             "patches/opus/ is a patch folder of opus, which is not pinned"),
            ("a pinned package the build did not use", lambda: shutil.rmtree(kept_flac),
             "flac is pinned, but the DLL's build did not use it"),
            ("a kept package that is not pinned", lambda: shutil.copytree(kept_flac, os.path.join(f.packages, "lame")),
             "the build kept lame, which is not pinned"),
            ("a kept .dsc of another version",
             lambda: replace_in(os.path.join(kept_flac, "flac_1.4.2+ds-2.dsc"), b"1.4.2+ds-2", b"1.4.2+ds-3"),
             "flac: the build kept flac_1.4.2+ds-2.dsc at version 1.4.2+ds-3, the pin is 1.4.2+ds-2"),
            ("a kept tarball that is not the pinned one",
             lambda: f.write(os.path.join(kept_flac, "flac_1.4.2+ds.orig.tar.xz"), b"other"),
             "flac: the build kept flac_1.4.2+ds.orig.tar.xz, whose SHA-256 is not the pinned one"),
            ("a pinned file the build did not keep",
             lambda: os.remove(os.path.join(kept_flac, "flac_1.4.2+ds.orig.tar.xz")),
             "flac: the build kept no flac_1.4.2+ds.orig.tar.xz, which is pinned"),
            ("a patch without an Upstream commit line", no_upstream_line,
             "patches/flac/0002-y.patch: its header has no 'Upstream commit:' line"),
            ("an 09xx patch that names an upstream commit",
             lambda: f.write(os.path.join(f.patches, "flac", "0901-z.patch"), b"Upstream commit: abcdef1 z\n\n" + DIFF.encode()),
             "patches/flac/0901-z.patch: an 09xx patch (our own fixes) whose header names 'Upstream commit: abcdef1 z'"),
            ("an upstream-numbered patch that says none",
             lambda: replace_in(os.path.join(f.patches, "flac", "0001-bound.patch"),
                                b"libflac 1234abcd (pull request #7, \"a\nbound\")", b"none"),
             "patches/flac/0001-bound.patch: its header says 'Upstream commit: none', but only 09xx patches are our own"),
            ("a patch outside a package folder",
             lambda: f.write(os.path.join(f.patches, "libsndfile-old.patch"), DIFF.encode()),
             "patches/libsndfile-old.patch lies outside a package's folder"),
            ("Debian relicensed a package",
             lambda: replace_in(os.path.join(f.packages, "libsndfile", "licenses", "debian-copyright"),
                                b"LGPL-2.1+", b"GPL-3+"),
             "libsndfile: Debian's copyright record gives its files GPL-3+, make-sbom.py expects LGPL-2.1+"),
            ("a binary missing from the stage", lambda: os.remove(os.path.join(f.stage, "vekhost.exe")),
             "the release holds no vekhost.exe"),
        ]
        for what, damage, said in cases:
            with self.subTest(what):
                shutil.rmtree(self.dir)
                os.makedirs(self.dir)
                self.fixture = f = Fixture(self.dir)
                kept_flac = os.path.join(f.packages, "flac")
                damage()
                result, data = f.run()
                self.assertEqual(result.returncode, 1)
                self.assertIn("make-sbom: " + said, result.stderr)
                self.assertIsNone(data, "no document is written")


class DocumentCheckTest(unittest.TestCase):
    def test_licence_expressions(self):
        defined = {"LicenseRef-public-domain"}
        good = ["MIT", "GPL-3.0-or-later WITH GCC-exception-3.1 AND (MIT OR BSD-3-Clause)",
                "LicenseRef-public-domain AND ZPL-2.1", "NOASSERTION"]
        bad = ["MIT AND", "(MIT OR BSD-3-Clause", "LicenseRef-other", "MIT BSD-3-Clause", "AND MIT", "MIT WITH"]
        for text in good:
            self.assertIsNone(make_sbom.licence_expression_problem(text, defined), text)
        for text in bad:
            self.assertIsNotNone(make_sbom.licence_expression_problem(text, defined), text)

    def test_broken_documents(self):
        with tempfile.TemporaryDirectory() as root:
            result, data = Fixture(root).run()
            self.assertEqual(result.returncode, 0, result.stderr)
            base = json.loads(data)

        def broken(change):
            doc = json.loads(json.dumps(base))
            change(doc)
            return make_sbom.check_document(doc)

        def drop(key):
            return lambda doc: doc["packages"][1].pop(key)

        cases = [
            ("a package without downloadLocation", drop("downloadLocation"), "no downloadLocation"),
            ("a relationship to nothing",
             lambda doc: doc["relationships"].append({"spdxElementId": "SPDXRef-DOCUMENT",
                                                      "relationshipType": "CONTAINS", "relatedSpdxElement": "SPDXRef-x"}),
             "SPDXRef-x is no element of the document"),
            ("an identifier used twice", lambda doc: doc["packages"].append(dict(doc["packages"][1])), "is used twice"),
            ("an identifier with an underscore",
             lambda doc: doc["packages"][1].update(SPDXID="SPDXRef-a_b"), "is not SPDXRef- and letters"),
            ("a short SHA-256", lambda doc: doc["packages"][1]["checksums"][0].update(checksumValue="abc"),
             "is not a SHA256 sum"),
            ("a file without SHA-1", lambda doc: doc["files"][0].update(checksums=doc["files"][0]["checksums"][1:]),
             "must include SHA1"),
            ("a date with a zone", lambda doc: doc["creationInfo"].update(created="2027-01-04T14:36:41+01:00"),
             "created is not a UTC date"),
            ("nothing described", lambda doc: doc["relationships"].pop(0), "DESCRIBES nothing"),
            ("a purl with a raw plus", lambda doc: doc["packages"][3]["externalRefs"][0].update(
                referenceLocator="pkg:deb/debian/flac@1.4.2+ds-2?arch=source"), "is not a Debian purl"),
        ]
        self.assertEqual(make_sbom.check_document(base), [])
        for what, change, said in cases:
            with self.subTest(what):
                self.assertTrue(any(said in p for p in broken(change)), broken(change))


if __name__ == "__main__":
    unittest.main()
