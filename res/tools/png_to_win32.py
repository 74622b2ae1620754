#!/usr/bin/env python3
"""Turns the window's PNGs into what a Win32 resource script takes, for the Windows build:
   png_to_win32.py bmp tiles.png tiles.bmp          a bottom-up BMP with the PNG's palette
   png_to_win32.py ico icon32.png icon16.png x.ico  an icon file with both sizes, palette kept
Reads only the non-interlaced 8-bit palette PNGs that res/tools/make_resources draws."""
import struct
import sys
import zlib


def read_palette_png(path):
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", None
    width = height = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 3 or interlace != 0:
                sys.exit(f"{path}: not a non-interlaced 8-bit palette PNG")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        filt, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, upleft = prev[x], (prev[x - 1] if x else 0)
            if filt == 1:
                line[x] = (line[x] + left) & 255
            elif filt == 2:
                line[x] = (line[x] + up) & 255
            elif filt == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif filt == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[x] = (line[x] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, palette, rows


def packed_pixels(width, palette, rows):
    """The bottom-up colour bits of a palette image, 4 bits a pixel for up to 16 colours and 8
    bits above, each row padded to 4 bytes: (bits, colours, colour table, pixels)."""
    bits = 4 if len(palette) <= 16 else 8
    colours = 1 << bits
    palette = palette + [(0, 0, 0)] * (colours - len(palette))
    stride = ((width * bits + 31) // 32) * 4
    pixels = b""
    for row in reversed(rows):
        if bits == 4:
            packed = bytes((row[i] << 4) | (row[i + 1] if i + 1 < width else 0)
                           for i in range(0, width, 2))
        else:
            packed = row
        pixels += packed + b"\0" * (stride - len(packed))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return bits, colours, table, pixels


def write_bmp(src, dst):
    width, height, palette, rows = read_palette_png(src)
    bits, colours, table, pixels = packed_pixels(width, palette, rows)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       colours, 0)
    open(dst, "wb").write(header + info + table + pixels)


def dib(width, height, palette, rows):
    """An icon image: the header, the palette, the colour bits and an all-opaque mask."""
    bits, colours, table, pixels = packed_pixels(width, palette, rows)
    mask = b"\0" * (((width + 31) // 32) * 4 * height)
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, len(pixels) + len(mask),
                       0, 0, 0, 0)
    return info + table + pixels + mask, colours, bits


def write_ico(sources, dst):
    pngs = [read_palette_png(path) for path in sources]
    images = [dib(*png) for png in pngs]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (width, height, _, _), (image, colours, bits) in zip(pngs, images):
        out += struct.pack("<BBBBHHII", width % 256, height % 256, colours % 256, 0, 1, bits,
                           len(image), offset)
        offset += len(image)
    open(dst, "wb").write(out + b"".join(image for image, _, _ in images))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "bmp":
        write_bmp(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "ico":
        write_ico(sys.argv[2:-1], sys.argv[-1])
    else:
        sys.exit(__doc__)
