#!/usr/bin/env python3
"""The layering check: every quoted include is written from the repository root and runs down the
floors, never up or sideways. Prints each include against the floors with its file and line, and exits
1 when there is one (0 when the tree is clean).

    platform  <  ime  <  client  <  tools  <  tests, bench, fuzz (none includes another)
    inside ime:     base < dict < keys < engines and core (these two, and the exported interface
                    ime/*.h, are one floor)
    inside client:  variant and base < net < data < render, sound < widgets, server_data < battle
                    < app < screens; the folders of one floor do not include each other, except
                    variant and base; client/main_*.cpp may include anything in the client

Run from anywhere: python3 scripts/layering.py [ROOT]
"""
import os
import re
import subprocess
import sys

TOP = {"platform": 0, "ime": 1, "client": 2, "tools": 3, "tests": 4, "bench": 4, "fuzz": 4}
IME = {"base": 0, "dict": 1, "keys": 2, "engines": 3, "core": 3, None: 3}
CLIENT = {"variant": 0, "base": 0, "net": 1, "data": 2, "render": 3, "sound": 3, "widgets": 4,
          "server_data": 4, "battle": 5, "app": 6, "screens": 7}
# Folders of one floor that may include each other.
PEERS = {("ime", "engines", "core"), ("ime", "core", "engines"), ("ime", None, "core"), ("ime", "core", None),
         ("ime", None, "engines"), ("ime", "engines", None),
         ("client", "variant", "base"), ("client", "base", "variant")}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp|inl)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def place(path):
    """(top folder, folder inside it or None) of a repository path."""
    parts = path.split("/")
    top = parts[0]
    inner = parts[1] if len(parts) > 2 else None
    return top, inner


def fault(src, dst):
    """Why src may not include dst, or None."""
    (st, si), (dt, di) = place(src), place(dst)
    if dt not in TOP:
        return "is not written from the repository root"
    if st != dt:
        if TOP[dt] < TOP[st]:
            return None
        return f"{st} includes {dt}"
    if st == "ime":
        if si == di or (st, si, di) in PEERS or IME.get(di, 99) < IME.get(si, 99):
            return None
        return f"ime/{si or '*.h'} includes ime/{di or '*.h'}"
    if st == "client":
        if si is None:   # the programs' main files
            return None if di is not None else "includes a program's main file"
        if di is None:
            return "includes a program's main file"
        if si not in CLIENT:
            return f"client/{si} is no floor of the client"
        if di not in CLIENT:
            return f"includes client/{di}, which is no floor of the client"
        if si == di or (st, si, di) in PEERS or CLIENT[di] < CLIENT[si]:
            return None
        return f"client/{si} includes client/{di}"
    return None   # platform, tools, tests, bench and fuzz include themselves freely


def tracked(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True, text=True).stdout
        return [p for p in out.splitlines() if p]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder in TOP:
            for base, _, files in os.walk(os.path.join(root, folder)):
                found += [os.path.relpath(os.path.join(base, f), root) for f in files]
        return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = [p for p in tracked(root) if SOURCE.search(p) and place(p)[0] in TOP]
    faults = 0
    for path in sorted(files):
        if path.startswith("client/") and place(path)[1] is None and not re.match(r"client/main_\w+\.cpp$", path):
            print(f"{path}: a client file outside the client's floors")
            faults += 1
        if path.startswith("client/") and place(path)[1] not in CLIENT and place(path)[1] is not None:
            print(f"{path}: client/{place(path)[1]} is no floor of the client")
            faults += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                why = fault(path, target)
                if why is None and not os.path.exists(os.path.join(root, target)):
                    why = "names no file of the repository"
                if why:
                    print(f"{path}:{number}: {why} ({target})")
                    faults += 1
    print(f"layering: {len(files)} files, {faults} includes against the floors")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
