"""Prints the share (0 to 100) of the board's pixels in an X window dump (xwd, on standard input)
that show the face of a board tile, light grey (192, 192, 192): about 80 on a drawn board, 0 on a
board area that stayed black or was never drawn. The board covers window pixels 5 to 324."""
import struct
import sys

data = sys.stdin.buffer.read()
fields = struct.unpack(">25I", data[:100])
header_size, bits_per_pixel, bytes_per_line = fields[0], fields[11], fields[12]
byte_order, width, height, ncolors = fields[7], fields[4], fields[5], fields[19]
if bits_per_pixel != 32 or width < 325 or height < 325:
    sys.exit("unexpected dump: %d bits per pixel, %dx%d" % (bits_per_pixel, width, height))
pixels = header_size + 12 * ncolors
face = bytes((192, 192, 192))
hits = total = 0
for y in range(5, 325, 3):  # every third pixel each way: quick enough to poll under load
    row = pixels + y * bytes_per_line
    for x in range(5, 325, 3):
        p = data[row + 4 * x : row + 4 * x + 4]
        rgb = p[2::-1] if byte_order == 0 else p[1:]
        hits += rgb == face
        total += 1
print(100 * hits // total)
