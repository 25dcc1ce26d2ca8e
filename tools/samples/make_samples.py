# Draws the demo libraries in samples/: simple pictograms in each of the four library
# formats, so that the program can be tried without anyone else's clip art.
#
# Run by hand (python3 tools/samples/make_samples.py); the results are committed. Every
# picture is drawn by the code below, one bit per pixel, a set bit black.

import math
import pathlib

SAMPLES = pathlib.Path(__file__).resolve().parents[2] / "samples"

SMALL_WIDTH = 88
SMALL_HEIGHT = 52
NAME_SIZE = 16
NEW_PRINTSHOP_HEADER = b"ArtWheel\r\n"  # 10 bytes that readers skip
PRINTMASTER_PREFIX = bytes(4)
PRINTMASTER_TRAILER = bytes(1)
PARTNER_SIGNATURE = b"PrintPartner"
PARTNER_PREAMBLE_END = 0x1A
PARTNER_NAME_SIZE = 20
PARTNER_UNCOMPRESSED = 1


def new_picture(width, height):
    return [[False] * width for _ in range(height)]


def paint(picture, inside, value=True):
    """Sets every pixel whose centre satisfies inside(x, y)."""
    for y, row in enumerate(picture):
        for x in range(len(row)):
            if inside(x + 0.5, y + 0.5):
                row[x] = value


def in_polygon(points):
    def inside(x, y):
        crossings = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                crossings = not crossings
        return crossings
    return inside


def in_ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def in_ring(cx, cy, rx, ry, thickness):
    outer = in_ellipse(cx, cy, rx, ry)
    inner = in_ellipse(cx, cy, rx - thickness, ry - thickness)
    return lambda x, y: outer(x, y) and not inner(x, y)


def in_box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def in_frame(x0, y0, x1, y1, thickness):
    outer = in_box(x0, y0, x1, y1)
    inner = in_box(x0 + thickness, y0 + thickness, x1 - thickness, y1 - thickness)
    return lambda x, y: outer(x, y) and not inner(x, y)


def on_line(x0, y0, x1, y1, thickness):
    length = math.hypot(x1 - x0, y1 - y0)

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length ** 2))
        return math.hypot(x - x0 - t * (x1 - x0), y - y0 - t * (y1 - y0)) <= thickness / 2
    return inside


# Each drawing fills the box (left, top, width, height) of a picture.

def draw_house(picture, left, top, width, height):
    u, v = width / 88, height / 52
    p = lambda x, y: (left + x * u, top + y * v)
    paint(picture, in_polygon([p(10, 24), p(44, 3), p(78, 24)]))
    paint(picture, in_frame(*p(16, 24), *p(72, 50), 2 * min(u, v)))
    paint(picture, in_box(*p(38, 32), *p(50, 50)))
    paint(picture, in_frame(*p(22, 30), *p(33, 41), 1.5 * min(u, v)))
    paint(picture, in_box(*p(27, 30), *p(28.5, 41)))
    paint(picture, in_box(*p(22, 35), *p(33, 36.5)))
    paint(picture, in_box(*p(60, 6), *p(66, 16)))


def draw_star(picture, left, top, width, height):
    cx, cy = left + width / 2, top + height / 2 + height * 0.04
    radius = min(width, height) * 0.5
    points = []
    for k in range(10):
        r = radius if k % 2 == 0 else radius * 0.4
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    paint(picture, in_polygon(points))


def draw_tree(picture, left, top, width, height):
    u, v = width / 88, height / 52
    p = lambda x, y: (left + x * u, top + y * v)
    paint(picture, in_box(*p(40, 40), *p(48, 51)))
    for tip, base in ((2, 18), (10, 30), (18, 42)):
        half = 10 + (base - 18) * 0.9
        paint(picture, in_polygon([p(44, tip), p(44 - half, base), p(44 + half, base)]))


def draw_cat_face(picture, left, top, width, height):
    u, v = width / 88, height / 52
    p = lambda x, y: (left + x * u, top + y * v)
    s = min(u, v)
    paint(picture, in_polygon([p(22, 18), p(26, 2), p(38, 12)]))
    paint(picture, in_polygon([p(66, 18), p(62, 2), p(50, 12)]))
    paint(picture, in_ellipse(*p(44, 29), 24 * u, 21 * v), False)
    paint(picture, in_ring(*p(44, 29), 24 * u, 21 * v, 2.5 * s))
    paint(picture, in_ellipse(*p(35, 25), 3.5 * u, 4.5 * v))
    paint(picture, in_ellipse(*p(53, 25), 3.5 * u, 4.5 * v))
    paint(picture, in_polygon([p(40, 33), p(48, 33), p(44, 38)]))
    for y0, y1 in ((36, 33), (39, 40)):
        paint(picture, on_line(*p(36, y0), *p(8, y1), s))
        paint(picture, on_line(*p(52, y0), *p(80, y1), s))


def draw_sun(picture, left, top, width, height):
    cx, cy = left + width / 2, top + height / 2
    radius = min(width, height) * 0.22
    paint(picture, in_ellipse(cx, cy, radius, radius))
    for k in range(12):
        a = k * math.pi / 6
        r0, r1 = radius * 1.35, min(width, height) * 0.48
        paint(picture, on_line(cx + r0 * math.cos(a), cy + r0 * math.sin(a),
                               cx + r1 * math.cos(a), cy + r1 * math.sin(a), radius * 0.22))


def draw_heart(picture, left, top, width, height):
    u, v = width / 88, height / 52
    p = lambda x, y: (left + x * u, top + y * v)
    paint(picture, in_ellipse(*p(33, 17), 13 * u, 12 * v))
    paint(picture, in_ellipse(*p(55, 17), 13 * u, 12 * v))
    paint(picture, in_polygon([p(21, 22), p(67, 22), p(44, 50)]))


def draw_fish(picture, left, top, width, height):
    u, v = width / 88, height / 52
    p = lambda x, y: (left + x * u, top + y * v)
    s = min(u, v)
    paint(picture, in_ellipse(*p(40, 26), 28 * u, 16 * v))
    paint(picture, in_polygon([p(64, 26), p(84, 10), p(84, 42)]))
    paint(picture, in_ellipse(*p(24, 22), 3 * s, 3 * s), False)
    paint(picture, on_line(*p(46, 12), *p(46, 40), 1.5 * s), False)


DRAWINGS = {
    "HOUSE": draw_house, "STAR": draw_star, "TREE": draw_tree, "CAT FACE": draw_cat_face,
    "SUN": draw_sun, "HEART": draw_heart, "FISH": draw_fish,
}


def pack_rows(picture):
    """Top row first, 8 pixels a byte with the leftmost in bit 7."""
    out = bytearray()
    for row in picture:
        for start in range(0, len(row), 8):
            out.append(sum(0x80 >> bit for bit, ink in enumerate(row[start:start + 8]) if ink))
    return bytes(out)


def small_picture(name):
    picture = new_picture(SMALL_WIDTH, SMALL_HEIGHT)
    DRAWINGS[name](picture, 0, 0, SMALL_WIDTH, SMALL_HEIGHT)
    return pack_rows(picture)


def name_record(name):
    return name.encode("ascii").ljust(NAME_SIZE, b" ")


def write_small_library(data_file, names_file, names, header=b"", prefix=b"", trailer=b""):
    records = b"".join(prefix + small_picture(name) + trailer for name in names)
    (SAMPLES / data_file).write_bytes(header + records)
    (SAMPLES / names_file).write_bytes(b"".join(name_record(name) for name in names))


def partner_picture(name, width, height, scenes):
    """scenes: (drawing name, left, top, width, height) boxes inside the picture."""
    picture = new_picture(width, height)
    for drawing, left, top, box_width, box_height in scenes:
        DRAWINGS[drawing](picture, left, top, box_width, box_height)
    encoded = name.encode("ascii")
    header = (bytes([len(encoded)]) + encoded.ljust(PARTNER_NAME_SIZE, b"\0")
              + bytes([PARTNER_UNCOMPRESSED, height, width // 8]))
    return header + pack_rows(picture)


def write_partner_library(file_name):
    pictures = [
        partner_picture("HOUSE", 80, 50, [("HOUSE", 0, 0, 80, 50)]),
        partner_picture("SUNNY DAY", 160, 60, [("SUN", 0, 0, 50, 50), ("HOUSE", 48, 6, 64, 54),
                                               ("TREE", 112, 8, 48, 52)]),
        partner_picture("CAT FACE", 64, 40, [("CAT FACE", 0, 0, 64, 40)]),
        partner_picture("STARS AND HEARTS", 240, 40,
                        [("STAR" if k % 2 == 0 else "HEART", k * 40, 2, 40, 36) for k in range(6)]),
        partner_picture("FISH", 96, 48, [("FISH", 0, 0, 96, 48)]),
    ]
    preamble = PARTNER_SIGNATURE + b" demo pictures\r\n" + bytes([PARTNER_PREAMBLE_END])
    (SAMPLES / file_name).write_bytes(preamble + b"".join(pictures))


def main():
    SAMPLES.mkdir(exist_ok=True)
    write_small_library("DEMO.DAT", "DEMO.NAM", ["HOUSE", "STAR", "TREE", "CAT FACE", "SUN"])
    write_small_library("DEMO.POG", "DEMO.PNM", ["HEART", "FISH", "STAR", "HOUSE"],
                        header=NEW_PRINTSHOP_HEADER)
    write_small_library("DEMO.SHP", "DEMO.SDR",
                        ["TREE", "SUN", "CAT FACE", "FISH", "HEART", "STAR"],
                        prefix=PRINTMASTER_PREFIX, trailer=PRINTMASTER_TRAILER)
    write_partner_library("DEMO.GPH")
    print(f"wrote the demo libraries in {SAMPLES}")


if __name__ == "__main__":
    main()
