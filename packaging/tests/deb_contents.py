#!/usr/bin/env python3
"""The .deb that CPack makes holds the package's copyright and changelog as Debian wants them.

    deb_contents.py CPACK CPACK_CONFIG SOURCE_COPYRIGHT VERSION SCRATCH_DIR [LINTIAN]

CPACK makes the package from the build's CPack configuration into SCRATCH_DIR, then checks that
/usr/share/doc/voxflight/copyright is the source's file, readable by all and in the
machine-readable format (a Format line first, a "Files: *" paragraph, and the text of every
licence a Files paragraph names), and that changelog.gz there is a Debian changelog whose
latest entry is VERSION. With LINTIAN, lintian must report no error on the package.
"""
import gzip
import io
import os
import shutil
import subprocess
import sys
import tarfile

DOC = "./usr/share/doc/voxflight/"
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """The copyright file's paragraphs, each a dict of field name to value (lines joined)."""
    result = []
    for block in text.split("\n\n"):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")):
                if name is None:
                    raise ValueError(f"a continuation line before any field: {line!r}")
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                if name in fields:
                    raise ValueError(f"field {name} twice in one paragraph")
                fields[name] = value.strip()
            else:
                raise ValueError(f"not a field: {line!r}")
        if fields:
            result.append(fields)
    return result


def copyright_problems(text):
    try:
        found = paragraphs(text)
    except ValueError as error:
        return [f"copyright: {error}"]
    problems = []
    if not found or found[0].get("Format") != FORMAT:
        problems.append(f"copyright: the first paragraph must start with Format: {FORMAT}")
    files = [p for p in found if "Files" in p]
    if not files or files[0]["Files"] != "*":
        problems.append("copyright: no \"Files: *\" paragraph first")
    texts = set()
    for p in found:
        if "License" in p and "\n" in p["License"]:
            texts.add(p["License"].split("\n", 1)[0])
    for p in files:
        if "Copyright" not in p or "License" not in p:
            problems.append(f"copyright: Files: {p['Files']} lacks Copyright or License")
            continue
        name = p["License"].split("\n", 1)[0]
        if name not in texts:
            problems.append(f"copyright: no text for the licence {name}")
    return problems


def main():
    cpack, config, source_copyright, version, scratch = sys.argv[1:6]
    lintian = sys.argv[6] if len(sys.argv) > 6 else None
    shutil.rmtree(scratch, ignore_errors=True)
    made = subprocess.run([cpack, "--config", config, "-G", "DEB", "-B", scratch],
                          capture_output=True, text=True, timeout=300)
    if made.returncode != 0:
        sys.exit(f"cpack failed: {made.stdout.strip()} {made.stderr.strip()}")
    debs = [n for n in os.listdir(scratch) if n.endswith(".deb")]
    if len(debs) != 1:
        sys.exit(f"cpack made {debs} instead of one .deb")
    deb = os.path.join(scratch, debs[0])
    tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True,
                          timeout=60).stdout
    problems = []
    with tarfile.open(fileobj=io.BytesIO(tree)) as tar:
        members = {m.name: m for m in tar.getmembers()}
        for name in ("copyright", "changelog.gz"):
            member = members.get(DOC + name)
            if member is None or not member.isfile():
                problems.append(f"the package holds no {DOC[1:]}{name}")
            elif member.mode != 0o644 or member.uname != "root" or member.gname != "root":
                problems.append(f"{name}: mode {member.mode:o} {member.uname}:{member.gname}, "
                                "not 644 root:root")
        if not problems:
            copyright_bytes = tar.extractfile(members[DOC + "copyright"]).read()
            with open(source_copyright, "rb") as f:
                if copyright_bytes != f.read():
                    problems.append("copyright: not the same as packaging/copyright")
            problems += copyright_problems(copyright_bytes.decode("utf-8"))
            changelog = gzip.decompress(tar.extractfile(members[DOC + "changelog.gz"]).read())
            parsed = subprocess.run(["dpkg-parsechangelog", "-l", "-", "-S", "Version"],
                                    input=changelog, capture_output=True, timeout=60)
            if parsed.returncode != 0 or parsed.stderr.strip():
                problems.append(f"changelog: {parsed.stderr.decode().strip()}")
            elif parsed.stdout.decode().strip() != version:
                problems.append(f"changelog: version {parsed.stdout.decode().strip()}, "
                                f"not {version}")
    if lintian:
        checked = subprocess.run([lintian, "--fail-on", "error", deb], capture_output=True,
                                 text=True, timeout=300)
        errors = [line for line in checked.stdout.splitlines() if line.startswith("E:")]
        if checked.returncode != 0 or errors:
            problems.append("lintian: " + ("; ".join(errors) or checked.stderr.strip()))
    shutil.rmtree(scratch, ignore_errors=True)
    if problems:
        sys.exit("\n".join(problems))
    print(f"{debs[0]}: copyright and changelog in place" + (", no lintian error" if lintian else ""))


if __name__ == "__main__":
    main()
