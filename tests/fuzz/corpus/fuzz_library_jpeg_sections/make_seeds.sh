#!/usr/bin/env bash
# Makes the seeds of the JPEG sections fuzzer, the same kinds of file the unit tests build in code
# (tests/unit/saved_views/jpeg_fixtures.h): an 8 x 8 image from cjpeg (libjpeg-turbo-progs) with
# comment, APP1 and EXIF segments put in after its APP0 section. It rewrites the files here.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 -c "import sys; sys.stdout.buffer.write(b'P6\n8 8\n255\n' + bytes(x * 32 % 256 for x in range(192)))" >"$work/seed.ppm"
cjpeg -quality 50 "$work/seed.ppm" >"$work/base.jpg"

python3 - "$work/base.jpg" <<'PY'
import struct, sys
base = open(sys.argv[1], 'rb').read()
def seg(marker, payload): return b'\xff' + bytes([marker]) + struct.pack('>H', len(payload) + 2) + payload
app0_end = 4 + struct.unpack('>H', base[4:6])[0]
def with_segments(*segments): return base[:app0_end] + b''.join(segments) + base[app0_end:]

# A camera's EXIF: make, orientation and DateTime in the main directory, the capture date in the Exif one.
def camera_exif(motorola, date):
    order = '>' if motorola else '<'
    data = bytearray(170)
    data[0:2] = b'MM' if motorola else b'II'
    struct.pack_into(order + 'HI', data, 2, 42, 8)
    def directory(at, entries, next_link):
        struct.pack_into(order + 'H', data, at, len(entries))
        at += 2
        for tag, fmt, count, value in entries:
            struct.pack_into(order + 'HHI', data, at, tag, fmt, count)
            struct.pack_into(order + ('HH' if fmt == 3 and count == 1 else 'I'), data, at + 8, *((value, 0) if fmt == 3 and count == 1 else (value,)))
            at += 12
        struct.pack_into(order + 'I', data, at, next_link)
    directory(8, [(0x010F, 2, 6, 100), (0x0112, 3, 1, 1), (0x0132, 2, 20, 110), (0x8769, 4, 1, 62)], 0)
    directory(62, [(0x9003, 2, 20, 140)], 0)
    data[100:106] = b'Canon\0'
    data[110:129] = b'2001:01:01 00:00:00'
    data[140:159] = date
    return seg(0xE1, b'Exif\0\0' + bytes(data))

seeds = {
    'no_comment.jpg': base,
    'one_comment.jpg': with_segments(seg(0xFE, b'*@vYq;View:\r\n*@vYq;Persp: 1\r\n*@vYq;\r\n')),
    'two_comments.jpg': with_segments(seg(0xFE, b'first'), seg(0xFE, b'second')),
    'foreign_and_xmp_app1.jpg': with_segments(seg(0xE1, b'Ducky\0\1\2'), seg(0xE1, b'http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>')),
    'exif_ii.jpg': with_segments(camera_exif(False, b'2019:07:14 09:30:05')),
    'exif_mm.jpg': with_segments(camera_exif(True, b'2019:07:14 09:30:05')),
    'not_jpeg.gif': b'GIF89a\x01\x00\x01\x00',
}
for name, data in seeds.items():
    open(name, 'wb').write(data)
PY
