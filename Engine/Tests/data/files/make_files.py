#!/usr/bin/env python3
"""Writes the hand-made document, part and texture files of this folder, byte by byte from the
file layouts, independently of the engine's writers. Every document holds the same scene: an 8 x 6
sheet, the sheet part and one small named part, one light, a shadow of softness 0.8, a background
with a 2 x 2 picture, backdrop (0.25, 0.5, 0.75), base heights 1.5 and 12, and a glare of interval
5, each as far as the version holds it. expected.txt lists the status each file must load with.

Run it from anywhere: python3 make_files.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(magic, version, block):
    b = magic + b"%04d" % version
    if version <= 3:
        block = 512
    return b + bytes(max(0, block - len(b)))


def attr_base(diffuse=0.8):
    return struct.pack("<6f", diffuse, 0.5, 1.0, 0.3, 0.0, 1.0) + bytes([200, 100, 50, 255, 255, 255, 0, 0]) + struct.pack("<f", 0.0)


def attr_record(version, emission=0.25):
    b = attr_base()
    if version >= 4:
        b += struct.pack("<i", 0)
    if version >= 5:
        b += struct.pack("<if", 0, emission)
    if version >= 6:
        b += struct.pack("<if", 1, 2.0)
    if version >= 7:
        b += struct.pack("<if", 0, 1000.0)
    if version >= 8:
        b += struct.pack("<ff", 0.0, 0.0)
    return b


def attr_image(emission=0.25):
    aniso = struct.pack("<i4f3hh f i 4f".replace(" ", ""), 1, 0.15, 0.5, 0.5, 0.0, 0, 0, 30000, 0,
                        0.1, 4, 0.01, 30.0, 0.0, 0.0) + struct.pack("<f", 1.0)
    assert len(aniso) == 56
    b = attr_base() + struct.pack("<i", 0) + aniso
    b += struct.pack("<ifififffif", 0, emission, 1, 2.0, 0, 1000.0, 0.0, 0.0, 0, 4.0)
    assert len(b) == 136
    return b


# The small part: 4 x 3 at (2, 1), base height 12; rows bottom first.
PART_W, PART_H = 4, 3
RATES = [[0, 255, 128, 0], [0, 0, 0, 0], [9, 0, 0, 255]]
HEIGHTS = [[0.0, 1.5, -2.0, 0.0], [0.0, 0.0, 3.25, 0.0], [0.0, 0.0, 0.0, 0.5]]
COLOURS = [[(0, 0, 0), (10, 20, 30), (0, 0, 0), (1, 0, 0)], [(0, 0, 0)] * 4,
           [(255, 255, 255), (0, 0, 0), (0, 0, 0), (0, 0, 0)]]
NAME = "ﾛｺﾞ".encode("utf-8") + b"\xff"


def span(values, zero, pack):
    idx = [i for i, v in enumerate(values) if v != zero]
    if not idx:
        return struct.pack("<i", 0)
    a, b = idx[0], idx[-1]
    return struct.pack("<ii", b - a + 1, a) + b"".join(pack(v) for v in values[a:b + 1])


def tail(flags, spare, name):
    return struct.pack("<5hf", *flags, spare) + struct.pack("<i", len(name)) + name


def part_span(version, left, top, w, h, base, rates, heights, colours, flags, name, emission=0.25):
    b = struct.pack("<f4i", base, left, top, w, h)
    b += b"".join(span(r, 0, lambda v: bytes([v])) for r in rates)
    b += b"".join(span(r, 0.0, lambda v: struct.pack("<f", v)) for r in heights)
    b += b"".join(span(r, (0, 0, 0), lambda v: bytes(v)) for r in colours)
    b += attr_record(version, emission)
    return b + tail(flags, 50.0, name)


def part_full(left, top, w, h, base, rates, heights, colours, flags, name):
    b = struct.pack("<f4i", base, left, top, w, h)
    for y in range(h):
        b += bytes(rates[y]) + struct.pack("<%df" % w, *heights[y])
    b += attr_image() + tail(flags, 50.0, name)
    for y in range(h):
        b += b"".join(bytes(c) for c in colours[y])
    return b


def sheet_part(version, w, h):
    rates = [[255] * w for _ in range(h)]
    heights = [[0.0] * w for _ in range(h)]
    colours = [[(0, 0, 0)] * w for _ in range(h)]
    flags = (0, 0, 1, 1, 1)
    if version == 1:
        return part_full(0, 0, w, h, 1.5, rates, heights, colours, flags, b"")
    return part_span(version, 0, 0, w, h, 1.5, rates, heights, colours, flags, b"")


def small_part(version, emission=0.25):
    flags = (0, 1, 1, 0, 1)
    if version == 1:
        return part_full(2, 1, PART_W, PART_H, 12.0, RATES, HEIGHTS, COLOURS, flags, NAME)
    return part_span(version, 2, 1, PART_W, PART_H, 12.0, RATES, HEIGHTS, COLOURS, flags, NAME,
                     emission)


def empty_part(w, h):
    """A span-layout part of w x h pixels whose rows are all empty: 12 bytes of file a row."""
    b = struct.pack("<f4i", 0.0, 0, 0, w, h) + struct.pack("<i", 0) * (3 * h)
    return b + attr_record(10) + tail((0, 1, 1, 0, 1), 50.0, b"")


def light():
    return struct.pack("<if3f3h2x3fi", 1, 0.9, 0.0, 0.0, 0.0, 11766, -8824, -29414, 1.0, 1.0, 0.5, 1)


def background_full(blur=3):
    b = struct.pack("<iif3ff3f3fifffii", 0, 2, 3.0, 4.0, 3.0, 0.0, 100.0, 1.0, 0.9, 0.8,
                    0.1, 0.2, 0.3, 2, 0.25, 0.5, -0.5, blur, 1)
    return b + struct.pack("<ii", 2, 2) + bytes([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12])


GLARE = (5, 0.7, 0.6, 1, 1.0, 0.5, 0.25, 2, 30, 0.3, 6, 0.2)


def document(version, lights=1, blur=3, emission=0.25, glare=GLARE):
    b = header(b"<Korvelaine>", version, 64)
    b += struct.pack("<iii", 8, 6, 2) + sheet_part(version, 8, 6) + small_part(version, emission)
    b += struct.pack("<i", lights) + light() * lights
    if version == 1:
        b += struct.pack("<iiff", 1, 0, 0.5, 0.8)
    else:
        b += struct.pack("<iiff3f", 1, 0, 0.5, 0.8, 0.1, 0.0, 0.2)
    b += struct.pack("<3f3f3h2x", 4.0, 3.0, 14.0, 4.0, 3.0, 0.0, 0, 0, -30000)
    if version == 1:
        b += struct.pack("<i6f", 1, 0.5, 0.6, 0.7, 0.1, 0.1, 0.1)
    else:
        b += background_full(blur)
    if version > 2:
        b += struct.pack("<3f", 0.25, 0.5, 0.75)
    if version >= 5:
        b += struct.pack("<ff", 1.5, 12.0)
    if version >= 9:
        b += struct.pack("<iffi3fiifif", *glare)
    return b


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    expected = []
    for v in range(1, 11):
        write("doc_v%d.kv" % v, document(v))
        expected.append(("doc_v%d.kv" % v, 0))

    good = document(10)
    at_width = 64
    bad = {
        "bad_magic.kv": b"<Korvelainf>" + good[12:],
        "bad_version11.kv": good[:12] + b"0011" + good[16:],
        "bad_digits.kv": good[:12] + b"00x9" + good[16:],
        "bad_width0.kv": good[:at_width] + struct.pack("<i", 0) + good[at_width + 4:],
        "bad_height_huge.kv": good[:at_width + 4] + struct.pack("<i", 1 << 30) + good[at_width + 8:],
        "bad_part_count.kv": good[:72] + struct.pack("<i", -1) + good[76:],
        "bad_part_count_huge.kv": good[:72] + struct.pack("<i", 1 << 29) + good[76:],
        "short_end.kv": good[:-1],
        "short_header.kv": good[:10],
    }
    codes = {"bad_magic.kv": -8, "bad_version11.kv": -9, "bad_digits.kv": -8, "bad_width0.kv": -6,
             "bad_height_huge.kv": -10, "bad_part_count.kv": -8, "bad_part_count_huge.kv": -6,
             "short_end.kv": -6, "short_header.kv": -8}
    # A span of the small part's first coverage row that ends beyond the row.
    small = small_part(10)
    at = good.index(small) + 20
    assert struct.unpack("<ii", good[at:at + 8]) == (2, 1)
    bad["bad_span.kv"] = good[:at + 4] + struct.pack("<i", 3) + good[at + 8:]
    codes["bad_span.kv"] = -8
    # A backdrop colour that is not a number.
    backdrop = struct.pack("<3f", 0.25, 0.5, 0.75)
    at = good.rindex(backdrop)
    bad["bad_backdrop_nan.kv"] = good[:at] + struct.pack("<3f", 0.25, float("nan"), 0.75) + good[at + 12:]
    codes["bad_backdrop_nan.kv"] = -8
    for name, data in sorted(bad.items()):
        write(name, data)
        expected.append((name, codes[name]))

    for v in (2, 10):
        data = header(b"<Korvelaine Part>", v, 64) + struct.pack("<i", 1) + small_part(v)
        write("part_v%d.kvp" % v, data)
        expected.append(("part_v%d.kvp" % v, 0))
    write("part_short.kvp", (header(b"<Korvelaine Part>", 10, 64) + struct.pack("<i", 1) + small_part(10))[:-3])
    expected.append(("part_short.kvp", -6))

    for v in (3, 7, 10):
        write("texture_v%d.kva" % v, header(b"<Korvelaine Attribute>", v, 26) + attr_record(v))
        expected.append(("texture_v%d.kva" % v, 0))
    write("texture_doc.kva", good[:200])
    expected.append(("texture_doc.kva", -8))

    # Settings that would make a small document render for minutes or convert out of range: they
    # load held to the ranges a user can set. More lights than a user can make are refused.
    huge_glare = (2147483647, 0.7, 0.6, 1, 1.0, 0.5, 0.25, 2, 16383, 3.0e7, 2147483647, 1.0e30)
    write("glare_huge.kv", document(10, glare=huge_glare))
    expected.append(("glare_huge.kv", 0))
    write("blur_huge.kv", document(10, blur=2000))
    expected.append(("blur_huge.kv", 0))
    write("glow_huge.kv", document(10, emission=3.0e38))
    expected.append(("glow_huge.kv", 0))
    write("bad_lights_many.kv", document(10, lights=17))
    expected.append(("bad_lights_many.kv", -10))
    # A tiny file declaring a huge empty canvas is refused before anything is allocated, as a part
    # file and inside a document.
    wide = empty_part(32768, 2048)
    write("bad_part_wide_empty.kvp", header(b"<Korvelaine Part>", 10, 64) + struct.pack("<i", 1) + wide)
    expected.append(("bad_part_wide_empty.kvp", -10))
    doc = header(b"<Korvelaine>", 10, 64) + struct.pack("<iii", 8, 6, 3) + sheet_part(10, 8, 6)
    doc += empty_part(16384, 1024) + empty_part(16384, 1024)
    write("bad_parts_wide_empty.kv", doc + good[len(header(b"<Korvelaine>", 10, 64)) + 12 + len(sheet_part(10, 8, 6)) + len(small_part(10)):])
    expected.append(("bad_parts_wide_empty.kv", -10))

    # Inputs found by fuzzing, kept as they were found (not written by this script).
    # A part without columns is refused as a cut record is.
    expected += [("fuzz_empty_columns_v1.kv", -6), ("fuzz_empty_columns.kvp", -8)]

    with open(os.path.join(HERE, "expected.txt"), "w") as f:
        f.write("# file, then the status it loads with; regenerate with make_files.py\n")
        for name, code in expected:
            f.write("%s %d\n" % (name, code))


if __name__ == "__main__":
    main()
