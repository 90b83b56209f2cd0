#!/usr/bin/env python3
"""What scripts/make-release.sh does in Python, one command each:

  version FILE               a PE file's version resource: "a.b.c.d|ProductName"
  text FROM TO               FROM as a Windows text (CRLF) at TO; a .md file as
                             plain text (below)
  paragraph FIRST REST TEXT  TEXT filled to 76 columns, its first line indented
                             by FIRST, the others by REST
  formats README FILE...     the README's table of which formats each engineer
                             plays, as plain text, for the engineers FILE...
                             (each must have its row)
  check-formats README FILE=HEADER...
                             each engineer's row of that table names, as the
                             file types of a new object, the kDefaultExtensionList
                             of its text header
  zip EPOCH FOLDER ZIP...    each FOLDER into its ZIP, entries named from the
                             FOLDER's own name down, sorted, dated EPOCH

Markdown as plain text: a heading is underlined, a fenced block is indented by
four spaces without its fences, inline code loses its backticks, links keep
their text. A part between "<!-- repository -->" and "<!-- end -->" is for
readers of the repository and left out; the lines of a
"<!-- release" ... "-->" comment are for readers of the release and kept.
"""
import os
import re
import stat
import struct
import sys
import textwrap
import time
import zipfile


def version(path):
    data = open(path, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        sys.exit(1)
    ms, ls = struct.unpack_from("<II", data, at + 8)
    text = data.decode("utf-16-le", "replace")

    def value(key):
        start = text.find(key + "\0")
        if start < 0:
            return ""
        start += len(key) + 1
        while text[start] == "\0":
            start += 1
        return text[start:text.index("\0", start)]

    print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}|{value('ProductName')}")


def inline(line):
    line = re.sub(r"!\[([^\]]*)\]\([^)]*\)", r"\1", line)
    line = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", line)
    line = line.replace("**", "")
    return line.replace("`", "")


def plain_text(lines):
    out = []
    fence = None  # the indent of the open fence
    skipping = False
    in_release = False
    for line in lines:
        stripped = line.strip()
        if fence is None and stripped == "<!-- repository -->":
            skipping = True
            continue
        if skipping:
            skipping = stripped != "<!-- end -->"
            continue
        if fence is None and stripped == "<!-- release":
            in_release = True
            continue
        if in_release and stripped == "-->":
            in_release = False
            continue
        if stripped.startswith("```"):
            fence = None if fence is not None else line[: len(line) - len(line.lstrip())]
            continue
        if fence is not None:
            out.append(("    " + line) if line.strip() else "")
            continue
        heading = re.match(r"(#+) (.*)", line)
        if heading:
            title = inline(heading.group(2))
            out += [title, ("=" if len(heading.group(1)) <= 2 else "-") * len(title)]
            continue
        out.append(inline(line))
    if fence is not None or skipping or in_release:
        raise SystemExit("release-tools: a fence or a repository or release part is not closed")
    return out


def text(source, target):
    lines = open(source, encoding="utf-8").read().splitlines()
    if source.endswith(".md"):
        lines = plain_text(lines)
    body = "".join(line.rstrip() + "\r\n" for line in lines)
    # Notepad takes a text without a byte-order mark for the system's code
    # page: one with letters beyond ASCII starts with the mark.
    if source.endswith(".md") and not body.isascii():
        body = "\ufeff" + body
    with open(target, "w", encoding="utf-8", newline="") as f:
        f.write(body)


def paragraph(first, rest, words):
    print(textwrap.fill(words, width=76, initial_indent=first, subsequent_indent=rest, break_long_words=False,
                        break_on_hyphens=False))


FORMATS_HEADING = "## Which formats play through which engineer"


def format_rows(readme):
    """The rows of the README's formats table: (engineer, file, file types, reads)."""
    lines = open(readme, encoding="utf-8").read().splitlines()
    try:
        at = lines.index(FORMATS_HEADING)
    except ValueError:
        raise SystemExit(f"release-tools: {readme} has no heading '{FORMATS_HEADING}'")
    table = []
    for line in lines[at + 1:]:
        if line.startswith("|"):
            table.append([cell.strip() for cell in line.strip().strip("|").split("|")])
        elif table:
            break
    if len(table) < 3 or table[0] != ["engineer", "file types of a new object", "reads"]:
        raise SystemExit(f"release-tools: {readme}: the table under '{FORMATS_HEADING}' is not "
                         "| engineer | file types of a new object | reads |")
    rows = []
    for cells in table[2:]:
        named = re.fullmatch(r"(.+?) \(`([^`]+)`\)", cells[0])
        if len(cells) != 3 or not named:
            raise SystemExit(f"release-tools: {readme}: a row of the formats table is not "
                             f"| NAME (`FILE`) | `TYPES` | TEXT |: {cells}")
        rows.append((named.group(1), named.group(2), cells[1].strip("`"), inline(cells[2])))
    return rows


def formats(readme, files):
    rows = format_rows(readme)
    known = {row[1] for row in rows}
    missing = [f for f in files if f not in known]
    if missing:
        raise SystemExit(f"release-tools: {readme}'s formats table has no row for {', '.join(missing)}")
    for name, file, types, reads in rows:
        if file in files:
            print(f"  {name} ({file}), file types of a new object: {types}")
            paragraph("    ", "    ", f"Plays {reads}.")


def check_formats(readme, pairs):
    rows = {row[1]: row for row in format_rows(readme)}
    wrong = 0
    for pair in pairs:
        file, header = pair.split("=", 1)
        found = re.search(r'kDefaultExtensionList\[\] = "([^"]*)";', open(header, encoding="utf-8").read())
        if not found:
            print(f"{header}: no kDefaultExtensionList")
            wrong = 1
        elif file not in rows:
            print(f"{readme}: the formats table has no row for {file}")
            wrong = 1
        elif rows[file][2] != found.group(1):
            print(f"{readme}: {file}'s file types of a new object are '{rows[file][2]}', "
                  f"its {os.path.basename(header)} says '{found.group(1)}'")
            wrong = 1
        else:
            print(f"{file}: {found.group(1)}")
    sys.exit(wrong)


def make_zips(epoch, pairs):
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    for folder, target in zip(pairs[::2], pairs[1::2]):
        parent = os.path.dirname(os.path.abspath(folder))
        files = []
        for at, _, names in os.walk(folder):
            files += [os.path.join(at, n) for n in names]
        with zipfile.ZipFile(target, "w") as archive:
            for path in sorted(files, key=lambda p: os.path.relpath(os.path.abspath(p), parent)):
                entry = zipfile.ZipInfo(os.path.relpath(os.path.abspath(path), parent).replace(os.sep, "/"), stamp)
                entry.external_attr = (stat.S_IFREG | 0o644) << 16
                entry.create_system = 3
                with open(path, "rb") as f:
                    archive.writestr(entry, f.read(), zipfile.ZIP_DEFLATED, 9)


def main(argv):
    command, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    if command == "version" and len(args) == 1:
        version(args[0])
    elif command == "text" and len(args) == 2:
        text(*args)
    elif command == "paragraph" and len(args) == 3:
        paragraph(*args)
    elif command == "formats" and len(args) >= 2:
        formats(args[0], args[1:])
    elif command == "check-formats" and len(args) >= 2:
        check_formats(args[0], args[1:])
    elif command == "zip" and len(args) >= 3 and len(args) % 2 == 1:
        make_zips(args[0], args[1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
