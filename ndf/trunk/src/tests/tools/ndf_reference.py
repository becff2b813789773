"""Writes, from the published byte layouts alone, what the document library must produce for a
one-page document made from a JPEG picture: the page, its page PDU, or the whole ".NDF" file.

usage: ndf_reference.py page|pdu|ndf <jpeg> <width> <height> <document id> <title> <out>
The file's save time is the tests' virtual local time, 2026-02-02 03:04:05 (month stored 0-based).
"""
import struct
import sys

NONE = 0xFFFFFFFF
TWIPS_PER_PIXEL = 15


def record(object_type, object_id, body):
    return struct.pack('<BII', object_type, 9 + len(body), object_id) + body


def shape_block(shape_class, width, height, fill_ref):
    return struct.pack('<BBiihIIIIII', shape_class, 0, width * TWIPS_PER_PIXEL, height * TWIPS_PER_PIXEL, 0,
                       fill_ref, NONE, NONE, 0, 0, 0)


def page(jpeg, width, height):
    bitmap = record(34, 0x00100001, struct.pack('<HHBBI', width, height, 0, 2, len(jpeg)) + jpeg)
    fill = record(82, 0x00100003, struct.pack('<Bf4B', 1, 0.0, 0xC8, 0xC8, 0xC8, 0))
    picture = record(81, 0x00100002, shape_block(13, width, height, NONE) +
                     struct.pack('<3BHH4H3BI', 0, 0, 0, width, height, 0, 0, 0, 0, 0, 0, 0, 0x00100001))
    background = record(81, 0x00100004, shape_block(1, width, height, 0x00100003) + struct.pack('<BB', 1, 0))
    group = record(80, 0x00100005, struct.pack('<BB4ihH3I', 0, 2, 0, 0, 0, 0, 0, 0, NONE, NONE, NONE) +
                   struct.pack('<iiI', 0, 0, 0x00100004) + struct.pack('<iiI', 0, 0, 0x00100002))
    objects = bitmap + fill + picture + background + group  # resources first, each table by id
    frame = (0, 0, width * TWIPS_PER_PIXEL, height * TWIPS_PER_PIXEL)
    header = struct.pack('<HIH4i4i4iBII', 106, len(objects), 1, *frame, 0, 0, width, height, 0, 0, 0, 0, 0, 0, 0)
    header += struct.pack('<BHBBIHHHHII16s', 0, 0, 0, 0, 0, 0, 0xFFFF, 0, 0xFFFF, 5, 0, b'\0' * 16)
    assert len(header) == 106
    return header + objects


def pdu(page_bytes, document_id):
    return struct.pack('<BhIHBI', 1, 101, document_id, 1, 0, len(page_bytes)) + page_bytes


def ndf(page_bytes, title):
    text = title.encode('utf-16-le')
    size = 96 + len(text)
    header = struct.pack('<IBHI5Bh5Bh BBH I', 0x46444E49, 3, size, 0, 0, 0, 0, 0, 0, 0, 5, 4, 3, 2, 1, 2026,
                         0, 0, 0, 1)
    header += struct.pack('<HiHiHi5s40s', len(title), 9 + 96, 0, -1, 0, -1, b'\0' * 5, b'\0' * 40) + text
    page_record = struct.pack('<BII', 4, 9 + len(page_bytes), 1) + page_bytes
    return struct.pack('<BII', 1, 9 + size, 0) + header + page_record + struct.pack('<BII', 2, 9, 0)


def main():
    kind, jpeg_path, width, height, document_id, title, out = sys.argv[1:8]
    with open(jpeg_path, 'rb') as f:
        jpeg = f.read()
    page_bytes = page(jpeg, int(width), int(height))
    data = {'page': lambda: page_bytes, 'pdu': lambda: pdu(page_bytes, int(document_id)),
            'ndf': lambda: ndf(page_bytes, title)}[kind]()
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
