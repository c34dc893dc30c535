#!/usr/bin/env python3
"""Writes the benchmark's product: N files of mixed data, the same bytes on
every run (each file from its own seeded generator).

    make_payload.py N SOURCE_TREE NSIS_SCRIPT

SOURCE_TREE becomes a product source tree for pkgtool (product "zrbench",
one compose "Bench" holding every file, 250 files a folder); NSIS_SCRIPT an
NSIS 3 script installing the same files with zlib, non-solid, and an
uninstaller that deletes them one by one. A third of the files is text, a
third structured binary records, a third random bytes; sizes run from 2 KiB
to 38 KiB (about 20 KiB on average).
"""
import os
import random
import struct
import sys

FILES_PER_FOLDER = 250
WORDS = ("scan update engine virus monitor kernel library signature quarantine "
         "heuristic archive report network driver service process memory registry "
         "setup install compose product version language option plugin").split()


def file_bytes(index):
    rng = random.Random(index * 2654435761 + 17)
    size = 2048 + (index * 7919) % 36864
    kind = index % 3
    if kind == 0:
        out = []
        length = 0
        while length < size:
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14))) + "\r\n"
            out.append(line)
            length += len(line)
        return "".join(out).encode("ascii")[:size]
    if kind == 1:
        records = bytearray()
        serial = index * 1000
        while len(records) < size:
            serial += 1
            records += struct.pack("<IIHHIf", 0x52454344, serial, rng.randint(0, 7),
                                   len(records) & 0xFFFF, rng.randint(0, 255), serial * 0.5)
        return bytes(records[:size])
    return rng.randbytes(size)


def main():
    count = int(sys.argv[1])
    tree = sys.argv[2]
    nsis_script = sys.argv[3]
    files_dir = os.path.join(tree, "files", "Bench")
    os.makedirs(os.path.join(tree, "compose"), exist_ok=True)
    sections = {}
    payload = 0
    for i in range(count):
        folder = f"d{i // FILES_PER_FOLDER:03d}"
        name = f"f{i:05d}." + ("txt", "dat", "bin")[i % 3]
        os.makedirs(os.path.join(files_dir, folder), exist_ok=True)
        data = file_bytes(i)
        payload += len(data)
        with open(os.path.join(files_dir, folder, name), "wb") as out:
            out.write(data)
        # SubDir, Dest, Packed, RegisterKind, FileFlags, OrderID, RenameAllowed,
        # RestartProperty, ...; the package tool fills in Crc and Size.
        sections.setdefault(folder, []).append(
            f"{name}={folder},{folder},1,0,0,{i + 1},1,0,0,0,,,0,Build_0001,0,0")

    crlf = "\r\n"
    with open(os.path.join(tree, "compose", "Bench.ini"), "w", newline="") as ini:
        lines = ["[Version]", "Path=Bench", "CurVersion=1", "Size=65536", "FileSize=0000000000",
                 "", "[HaveSection]",
                 "Bench=" + ",".join(f"Files{folder}" for folder in sections), "",
                 "[Info]", "Title0409=Bench", "Title0804=Bench", ""]
        for folder, entries in sections.items():
            lines.append(f"[Files{folder}]")
            lines.extend(entries)
            lines.append("")
        ini.write(crlf.join(lines) + crlf)
    with open(os.path.join(tree, "zrbench.ini"), "w", newline="") as ini:
        ini.write(crlf.join([
            "[Version]", "CurrentVer=1", "ProductID=1", "IsCheckString=1", "Conflict=", "",
            "[HaveCompose]", "all=Bench", "default=Bench", "small=Bench", "",
            "[Bench]", "Type=1", "Base=1", "Title0409=Bench", "Title0804=Bench", "",
            "[End]", "CheckString=MorvantaProductIniCheckStringEnd", ""]) + crlf)

    source = os.path.abspath(files_dir)
    with open(nsis_script, "w") as nsi:
        nsi.write("Unicode true\nName \"Bench\"\nOutFile \"bench-nsis.exe\"\n"
                  "SetCompressor zlib\nRequestExecutionLevel admin\n"
                  "InstallDir \"C:\\BenchNSIS\"\n\nSection\n")
        for folder in sections:
            nsi.write(f"  SetOutPath \"$INSTDIR\\{folder}\"\n")
            nsi.write(f"  File \"{source}/{folder}/*\"\n")
        nsi.write("  WriteUninstaller \"$INSTDIR\\uninst.exe\"\nSectionEnd\n\n"
                  "Section \"Uninstall\"\n")
        for folder, entries in sections.items():
            for entry in entries:
                nsi.write(f"  Delete \"$INSTDIR\\{folder}\\{entry.split('=')[0]}\"\n")
            nsi.write(f"  RMDir \"$INSTDIR\\{folder}\"\n")
        nsi.write("  Delete \"$INSTDIR\\uninst.exe\"\n  RMDir \"$INSTDIR\"\nSectionEnd\n")
    print(payload)


if __name__ == "__main__":
    main()
