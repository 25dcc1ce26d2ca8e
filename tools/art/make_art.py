# Draws the program's icon (resources/artwheel.ico) and splash picture (resources/splash.bmp):
# an artist's colour wheel, and the title page with the product name, credit line and maker.
#
# Run by hand (python3 tools/art/make_art.py) after changing the texts in common/program.cpp,
# common/maker.h or the font; the build only reads the results. Both pictures use the 16 standard colours of
# Windows' VGA palette, 4 bits per pixel. The texts are drawn with resources/cp437-8x16.fnt.

import math
import pathlib
import re
import struct
import sys

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
# The caption is in program.cpp, the maker's name in maker.h.
PROGRAM_SOURCES = [REPOSITORY / "common" / "program.cpp", REPOSITORY / "common" / "maker.h"]
FONT_FILE = REPOSITORY / "resources" / "cp437-8x16.fnt"
ICON_FILE = REPOSITORY / "resources" / "artwheel.ico"
SPLASH_FILE = REPOSITORY / "resources" / "splash.bmp"

# Windows' 16-colour VGA palette, as (red, green, blue), in its index order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# The wheel's segments, in the order of an artist's colour circle.
WHEEL_COLOURS = [RED, MAROON, YELLOW, OLIVE, LIME, GREEN, CYAN, TEAL, BLUE, NAVY, MAGENTA, PURPLE]
SPOKES = 6

GLYPH_WIDTH = 8
GLYPH_HEIGHT = 16
ICON_SIZE = 32
SPLASH_SIZE = 400

BITMAP_FILE_HEADER_SIZE = 14
BITMAP_INFO_HEADER_SIZE = 40
PALETTE_SIZE = 4 * len(PALETTE)
ICON_DIRECTORY_SIZE = 6 + 16


def new_canvas(size, colour):
    return [[colour] * size for _ in range(size)]


def draw_wheel(canvas, centre, radius, colour_at_rim):
    """A tyre, coloured segments, spokes and a hub; pixels outside the wheel stay as they are."""
    tyre = max(1.5, radius * 0.12)
    hub = max(2.5, radius * 0.2)
    spoke_half_width = max(0.6, radius * 0.035)
    for y, row in enumerate(canvas):
        for x in range(len(row)):
            dx, dy = x + 0.5 - centre[0], y + 0.5 - centre[1]
            distance = math.hypot(dx, dy)
            if distance > radius:
                continue
            angle = math.atan2(dy, dx) % (2 * math.pi)
            on_spoke = any(
                abs(-dx * math.sin(a) + dy * math.cos(a)) < spoke_half_width
                and dx * math.cos(a) + dy * math.sin(a) > 0
                for a in (2 * math.pi * k / SPOKES for k in range(SPOKES))
            )
            if distance > radius - tyre:
                row[x] = colour_at_rim
            elif distance < hub:
                row[x] = BLACK if distance > hub - max(1.0, radius * 0.05) else WHITE
            elif on_spoke:
                row[x] = BLACK
            else:
                segment = int(angle / (2 * math.pi) * len(WHEEL_COLOURS))
                row[x] = WHEEL_COLOURS[segment % len(WHEEL_COLOURS)]


def draw_text(canvas, font, text, left, top, scale, colour):
    for index, code in enumerate(text.encode("cp437")):
        glyph = font[code * GLYPH_HEIGHT:(code + 1) * GLYPH_HEIGHT]
        for row in range(GLYPH_HEIGHT):
            for column in range(GLYPH_WIDTH):
                if glyph[row] & (0x80 >> column):
                    x = left + (index * GLYPH_WIDTH + column) * scale
                    y = top + row * scale
                    for sy in range(scale):
                        canvas[y + sy][x:x + scale] = [colour] * scale


def draw_centred_text(canvas, font, text, top, scale, colour, shadow=None):
    left = (len(canvas) - len(text) * GLYPH_WIDTH * scale) // 2
    if shadow is not None:
        draw_text(canvas, font, text, left + scale, top + scale, scale, shadow)
    draw_text(canvas, font, text, left, top, scale, colour)


def draw_frame(canvas, inset, thickness, colour):
    size = len(canvas)
    for y in range(inset, size - inset):
        for x in range(inset, size - inset):
            if min(x - inset, y - inset, size - 1 - inset - x, size - 1 - inset - y) < thickness:
                canvas[y][x] = colour


def packed_rows(canvas):
    """4-bit pixels, two to a byte with the left one high, bottom row first."""
    for row in reversed(canvas):
        yield bytes((row[x] << 4) | row[x + 1] for x in range(0, len(row), 2))


def mask_rows(transparent):
    """One bit a pixel, leftmost pixel in the high bit, bottom row first; 32 bits fill a row."""
    for row in reversed(transparent):
        bits = 0
        for x, clear in enumerate(row):
            if clear:
                bits |= 1 << (len(row) - 1 - x)
        yield bits.to_bytes(len(row) // 8, "big")


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", BITMAP_INFO_HEADER_SIZE, width, height, 1, 4, 0,
                       image_size, 0, 0, len(PALETTE), 0)


def palette_bytes():
    return b"".join(bytes((blue, green, red, 0)) for red, green, blue in PALETTE)


def bitmap_file(canvas):
    bits = b"".join(packed_rows(canvas))  # 400 pixels make 200 bytes, already a multiple of 4
    size = len(canvas)
    offset = BITMAP_FILE_HEADER_SIZE + BITMAP_INFO_HEADER_SIZE + PALETTE_SIZE
    return (b"BM" + struct.pack("<IHHI", offset + len(bits), 0, 0, offset)
            + info_header(size, size, len(bits)) + palette_bytes() + bits)


def icon_file(canvas, transparent):
    """One 32 x 32 image: colour bits, then the mask whose set bits let the desktop show through."""
    colour_bits = b"".join(packed_rows([[0 if t else c for c, t in zip(row, mask)]
                                        for row, mask in zip(canvas, transparent)]))
    mask_bits = b"".join(mask_rows(transparent))
    # The header's height counts the colour bits and the mask together.
    image = (info_header(ICON_SIZE, 2 * ICON_SIZE, len(colour_bits) + len(mask_bits))
             + palette_bytes() + colour_bits + mask_bits)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", ICON_SIZE, ICON_SIZE, len(PALETTE), 0, 1, 4, len(image), ICON_DIRECTORY_SIZE)
    return directory + image


def program_text(name, source):
    match = re.search(name + r'(?:\[\])?\s*=\s*"([^"]*)"', source)
    if not match:
        sys.exit(f"{name} not found in " + ", ".join(str(path) for path in PROGRAM_SOURCES))
    return match.group(1)


def make_icon():
    canvas = new_canvas(ICON_SIZE, BLACK)
    draw_wheel(canvas, (ICON_SIZE / 2, ICON_SIZE / 2), ICON_SIZE / 2, BLACK)
    transparent = [[math.hypot(x + 0.5 - ICON_SIZE / 2, y + 0.5 - ICON_SIZE / 2) > ICON_SIZE / 2
                    for x in range(ICON_SIZE)] for y in range(ICON_SIZE)]
    return icon_file(canvas, transparent)


def make_splash(font, product, credit, maker):
    canvas = new_canvas(SPLASH_SIZE, NAVY)
    draw_frame(canvas, 6, 3, SILVER)
    draw_frame(canvas, 12, 1, WHITE)
    draw_centred_text(canvas, font, product, 24, 5, YELLOW, shadow=BLACK)
    draw_wheel(canvas, (SPLASH_SIZE / 2, 206), 92, BLACK)
    draw_centred_text(canvas, font, credit, 312, 1, WHITE)
    draw_centred_text(canvas, font, maker, 350, 1, SILVER)
    return bitmap_file(canvas)


def main():
    source = "\n".join(path.read_text() for path in PROGRAM_SOURCES)
    caption = program_text("kDefaultCaption", source)
    product, separator, credit = caption.partition(" - ")
    if not separator:
        sys.exit(f"{PROGRAM_SOURCES[0]}: kDefaultCaption is not 'NAME - credit line'")
    maker = program_text("kMakerCompany", source)
    font = FONT_FILE.read_bytes()
    ICON_FILE.write_bytes(make_icon())
    SPLASH_FILE.write_bytes(make_splash(font, product, credit, maker))
    print(f"wrote {ICON_FILE} and {SPLASH_FILE}")


if __name__ == "__main__":
    main()
