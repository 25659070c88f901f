#!/usr/bin/env python3
"""Turns a text pixel map into a BMP or ICO file.

A pixel map is plain text:
    # comment
    bits 24|8|4           BMP colour depth (default 24; 8 and 4 write a palette of the colours used)
    transparent X         ICO only: pixels drawn with X are masked out
    palette
    X #rrggbb             one line per character used in the pictures
    image WIDTH HEIGHT    followed by HEIGHT rows of WIDTH characters
A BMP holds the first image; an ICO holds every image (say 32x32 and 16x16).
"""
import struct
import sys


def parse(path):
    bits, transparent, palette, images = 24, None, {}, []
    lines = open(path, encoding="utf-8").read().splitlines()
    i, mode = 0, None
    while i < len(lines):
        line = lines[i]
        i += 1
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        words = stripped.split()
        if words[0] == "bits":
            bits = int(words[1])
        elif words[0] == "transparent":
            transparent = words[1]
        elif words[0] == "palette":
            mode = "palette"
        elif words[0] == "image":
            w, h = int(words[1]), int(words[2])
            rows = [lines[i + r].rstrip("\n") for r in range(h)]
            i += h
            for r, row in enumerate(rows):
                if len(row) < w:
                    sys.exit(f"{path}: image row {r} is {len(row)} wide, expected {w}")
                for ch in row[:w]:
                    if ch not in palette:
                        sys.exit(f"{path}: character {ch!r} is not in the palette")
            images.append((w, h, [row[:w] for row in rows]))
            mode = None
        elif mode == "palette" and len(words) == 2 and words[1].startswith("#"):
            v = words[1][1:]
            palette[words[0]] = (int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16))
        else:
            sys.exit(f"{path}: cannot read line {i}: {line!r}")
    if not images:
        sys.exit(f"{path}: no image")
    return bits, transparent, palette, images


def dib(w, h, rows, palette, bits, height_factor=1):
    """A bottom-up DIB: header, palette (8-bit) and pixel rows."""
    if bits == 4:
        chars = list(palette)
        if len(chars) > 16:
            sys.exit("more than 16 colours for a 4-bit picture")
        index = {c: n for n, c in enumerate(chars)}
        stride = ((w * 4 + 31) // 32) * 4
        def packed(row):
            nibbles = [index[c] for c in row] + [0]
            return bytes((nibbles[i] << 4) | (nibbles[i + 1] if i + 1 < len(row) else 0)
                         for i in range(0, len(row), 2)).ljust(stride, b"\0")
        pixels = b"".join(packed(row) for row in reversed(rows))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (palette[c] for c in chars))
        table = table.ljust(16 * 4, b"\0")
        colours = 16
    elif bits == 8:
        chars = list(palette)
        if len(chars) > 256:
            sys.exit("more than 256 colours for an 8-bit picture")
        index = {c: n for n, c in enumerate(chars)}
        stride = (w + 3) & ~3
        pixels = b"".join(bytes(index[c] for c in row).ljust(stride, b"\0") for row in reversed(rows))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (palette[c] for c in chars))
        table = table.ljust(256 * 4, b"\0")
        colours = 256
    elif bits == 24:
        stride = (w * 3 + 3) & ~3
        pixels = b"".join(b"".join(struct.pack("<BBB", *reversed(palette[c])) for c in row).ljust(stride, b"\0")
                          for row in reversed(rows))
        table, colours = b"", 0
    else:  # 32-bit, icons
        pixels = b"".join(b"".join(struct.pack("<BBBB", palette[c][2], palette[c][1], palette[c][0], 255) for c in row)
                          for row in reversed(rows))
        table, colours = b"", 0
    header = struct.pack("<IiiHHIIiiII", 40, w, h * height_factor, 1, bits, 0, len(pixels), 2835, 2835, colours, 0)
    return header + table + pixels


def write_bmp(out, bits, palette, image):
    w, h, rows = image
    body = dib(w, h, rows, palette, bits)
    offset = 14 + 40 + {8: 256 * 4, 4: 16 * 4}.get(bits, 0)
    with open(out, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body)


def write_ico(out, transparent, palette, images):
    entries, blobs = [], []
    for w, h, rows in images:
        pal = dict(palette)
        if transparent:
            pal[transparent] = (0, 0, 0)
        colour = dib(w, h, rows, pal, 32, height_factor=2)
        stride = ((w + 31) // 32) * 4
        mask = b""
        for row in reversed(rows):
            bitsrow = bytearray(stride)
            for x, c in enumerate(row):
                if c == transparent:
                    bitsrow[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bitsrow)
        if transparent:  # alpha 0 where masked
            colour = bytearray(colour)
            for y, row in enumerate(reversed(rows)):
                for x, c in enumerate(row):
                    if c == transparent:
                        colour[40 + (y * w + x) * 4 + 3] = 0
            colour = bytes(colour)
        blobs.append(colour + mask)
        entries.append((w, h))
    offset = 6 + 16 * len(images)
    head = struct.pack("<HHH", 0, 1, len(images))
    for (w, h), blob in zip(entries, blobs):
        head += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(head + b"".join(blobs))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pixmap.py INPUT.pxm OUTPUT.bmp|OUTPUT.ico")
    bits, transparent, palette, images = parse(sys.argv[1])
    if sys.argv[2].lower().endswith(".ico"):
        write_ico(sys.argv[2], transparent, palette, images)
    else:
        write_bmp(sys.argv[2], bits, palette, images[0])


if __name__ == "__main__":
    main()
