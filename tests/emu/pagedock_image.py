"""pagedock_image.py — the linked PAGEDOCK of the build: the flat .COM bytes and the addresses of its symbols."""

import os
from pathlib import Path

from elftools.elf.elffile import ELFFile
from elftools.elf.sections import SymbolTableSection

REPOSITORY = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
ELF = BUILD / "pagedock.elf"
COM = BUILD / "dos" / "PAGEDOCK.COM"
LOAD_OFFSET = 0x100  # DOS loads a .COM file behind the 256-byte PSP of its segment


class PagedockImage:
    """The program as DOS loads it, with every symbol of the link as an offset in the program's segment."""

    def __init__(self, elf_path=ELF, com_path=COM):
        for needed in (elf_path, com_path):
            if not needed.exists():
                raise FileNotFoundError(f"{needed} is missing: build first (tools/build.sh), or point "
                                        f"PAGEDOCK_BUILD at the build folder")
        self.bytes = com_path.read_bytes()
        self.symbols = {}
        with open(elf_path, "rb") as stream:
            for section in ELFFile(stream).iter_sections():
                if isinstance(section, SymbolTableSection):
                    for symbol in section.iter_symbols():
                        if symbol.name and symbol["st_shndx"] != "SHN_UNDEF":
                            self.symbols[symbol.name] = symbol["st_value"]

    def offset(self, name):
        """The offset of a symbol in the program's segment."""
        if name not in self.symbols:
            raise KeyError(f"the build has no symbol {name}")
        return self.symbols[name]
