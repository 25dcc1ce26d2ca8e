# Builds resources/cp437-8x16.fnt, the program's 8 x 16 code page 437 font, from two Terminus
# console fonts of Debian's console-setup-linux package, and writes the licence beside it.
#
# Run by hand (python3 tools/font/make_cp437_font.py); the build only reads the result.
# Each code page 437 character is looked up by its Unicode character in the fonts' Unicode
# tables; the first font that has it gives the glyph. Glyphs 0, 10, 13, 32 and 255 are blank.

import gzip
import pathlib
import struct
import sys

FONT_FOLDER = pathlib.Path("/usr/share/consolefonts")
# FullGreek-Terminus16 holds nearly all of code page 437; Uni2-Terminus16 adds the four
# accented letters it lacks (a and A with ring, i and o with grave).
SOURCE_FONTS = ["FullGreek-Terminus16.psf.gz", "Uni2-Terminus16.psf.gz"]
FONT_COPYRIGHT = pathlib.Path("/usr/share/doc/console-setup-linux/copyright.fonts.gz")
LICENCE_SECTION = "== ter-u12b.bdf"

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
OUTPUT_FONT = REPOSITORY / "resources" / "cp437-8x16.fnt"
OUTPUT_LICENCE = REPOSITORY / "resources" / "cp437-8x16.LICENSE"

GLYPH_COUNT = 256
GLYPH_HEIGHT = 16
BLANK_CODES = {0, 10, 13, 32, 255}

# Codes 1 to 31 and 127 show symbols in code page 437, not control characters.
LOW_SYMBOLS = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"
# Near look-alikes for symbols that the fonts do not carry under the usual character.
ALTERNATES = {0x10: "▶▸", 0x11: "◀◂"}

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE_512 = 0x01
PSF1_MODE_HAS_TABLE = 0x02
PSF1_HEADER_SIZE = 4
PSF1_SEPARATOR = 0xFFFF
PSF1_SEQUENCE_START = 0xFFFE


def load_psf1(path):
    """Gives {unicode character: glyph bytes} for a PSF1 font of 16-row glyphs."""
    data = gzip.open(path).read()
    if data[:2] != PSF1_MAGIC:
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != GLYPH_HEIGHT or not mode & PSF1_MODE_HAS_TABLE:
        sys.exit(f"{path}: need 16-row glyphs and a Unicode table")
    count = 512 if mode & PSF1_MODE_512 else 256
    glyph = lambda index: data[PSF1_HEADER_SIZE + index * height:][:height]
    table = {}
    offset = PSF1_HEADER_SIZE + count * height
    index, in_sequence = 0, False
    while index < count and offset + 2 <= len(data):
        (value,) = struct.unpack_from("<H", data, offset)
        offset += 2
        if value == PSF1_SEPARATOR:
            index, in_sequence = index + 1, False
        elif value == PSF1_SEQUENCE_START:
            in_sequence = True  # combining sequences never stand for a code page 437 character
        elif not in_sequence:
            table.setdefault(chr(value), glyph(index))
    return table


def cp437_character(code):
    if code < 32:
        return LOW_SYMBOLS[code]
    if code == 127:
        return HOUSE
    return bytes([code]).decode("cp437")


def pick_glyph(code, fonts):
    """Gives the glyph and the character it was found under, or (None, None)."""
    for character in cp437_character(code) + ALTERNATES.get(code, ""):
        for font in fonts:
            if character in font:
                return font[character], character
    return None, None


def licence_text():
    text = gzip.open(FONT_COPYRIGHT).read().decode("utf-8")
    start = text.index(LICENCE_SECTION)
    end = text.index("\n== ", start + 1)
    sources = ", ".join(SOURCE_FONTS)
    return (
        "cp437-8x16.fnt is derived from Terminus Font: its glyphs were converted by\n"
        "tools/font/make_cp437_font.py from the console fonts\n"
        f"{sources} in {FONT_FOLDER}\n"
        "of the Debian package console-setup-linux, whose copyright file\n"
        f"{FONT_COPYRIGHT} gives these terms for them:\n\n"
        + text[start:end].rstrip()
        + "\n"
    )


def main():
    fonts = [load_psf1(FONT_FOLDER / name) for name in SOURCE_FONTS]
    glyphs, gaps, look_alikes = [], [], []
    for code in range(GLYPH_COUNT):
        glyph, character = None, None
        if code not in BLANK_CODES:
            glyph, character = pick_glyph(code, fonts)
            if glyph is None:
                gaps.append(code)
            elif character != cp437_character(code):
                look_alikes.append(f"{code} as U+{ord(character):04X}")
        glyphs.append(glyph or bytes(GLYPH_HEIGHT))
    OUTPUT_FONT.write_bytes(b"".join(glyphs))
    OUTPUT_LICENCE.write_text(licence_text())
    print(f"wrote {OUTPUT_FONT} and {OUTPUT_LICENCE}")
    print("codes without a glyph (left blank):", gaps or "none")
    print("codes drawn with a look-alike:", ", ".join(look_alikes) or "none")


if __name__ == "__main__":
    main()
