"""text_screen.py — an 80x25 DOS text screen as dumped from B800:0000: characters, attributes and comparisons."""

COLUMNS = 80
ROWS = 25
DUMP_BYTES = COLUMNS * ROWS * 2

# Code page 437 shows glyphs for the control codes; Python's cp437 codec maps them to control characters.
_CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def _glyph(code):
    if code < 0x20:
        return _CONTROL_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


_GLYPHS = [_glyph(code) for code in range(256)]


def _check_rectangle(top, left, height, width):
    if not (0 <= top and 0 < height and top + height <= ROWS and 0 <= left and 0 < width and left + width <= COLUMNS):
        raise ValueError(f"rectangle {height}x{width} at ({top},{left}) is not on the 80x25 screen")


class TextScreen:
    """The 4000-byte dump of a colour text screen, cell by cell (character byte, attribute byte)."""

    def __init__(self, dump):
        if len(dump) != DUMP_BYTES:
            raise ValueError(f"a text screen dump has {DUMP_BYTES} bytes, not {len(dump)}")
        self.raw = bytes(dump)
        self.chars = self.raw[0::2]
        self.attrs = self.raw[1::2]
        self.lines = ["".join(_GLYPHS[code] for code in self.chars[row * COLUMNS:(row + 1) * COLUMNS])
                      for row in range(ROWS)]

    @property
    def text(self):
        """All 25 rows, each 80 characters, joined by newlines."""
        return "\n".join(self.lines)

    def line(self, row):
        """The 80 characters of one row (0..24), decoded from code page 437."""
        return self.lines[row]

    def cell(self, row, column):
        """(character byte, attribute byte) of one cell."""
        index = row * COLUMNS + column
        return self.chars[index], self.attrs[index]

    def find(self, text):
        """(row, column) of the first place text appears within one row, or None."""
        for row, line in enumerate(self.lines):
            column = line.find(text)
            if column >= 0:
                return row, column
        return None

    def region(self, top, left, height, width):
        """The raw character/attribute bytes of a rectangle, row after row."""
        _check_rectangle(top, left, height, width)
        starts = [(row * COLUMNS + left) * 2 for row in range(top, top + height)]
        return b"".join(self.raw[start:start + width * 2] for start in starts)

    def region_text(self, top, left, height, width):
        """The rows of a rectangle as text."""
        _check_rectangle(top, left, height, width)
        return [self.lines[row][left:left + width] for row in range(top, top + height)]

    def region_attrs(self, top, left, height, width):
        """The attribute bytes of a rectangle, row after row."""
        return self.region(top, left, height, width)[1::2]

    def differences(self, other, top=0, left=0, height=ROWS, width=COLUMNS):
        """Cells (row, column) of the rectangle whose character or attribute differs from the other screen."""
        _check_rectangle(top, left, height, width)
        return [(row, column) for row in range(top, top + height) for column in range(left, left + width)
                if self.cell(row, column) != other.cell(row, column)]

    def __eq__(self, other):
        return isinstance(other, TextScreen) and self.raw == other.raw

    def __hash__(self):
        return hash(self.raw)

    def __str__(self):
        return "\n".join(f"{row:2d}|{line}|" for row, line in enumerate(self.lines))
