"""elf_symbols.py — the symbols of a linked DOS program's ELF file, as nm lists them: their values and sizes."""

import subprocess


def _listing(elf, *options):
    result = subprocess.run(["nm", *options, str(elf)], check=True, capture_output=True, text=True)
    return [line.split() for line in result.stdout.splitlines()]


def symbol_values(elf):
    """The value of every symbol of the ELF file, by name."""
    return {fields[2]: int(fields[0], 16) for fields in _listing(elf) if len(fields) == 3}


def symbol_size(elf, name):
    """The size the ELF file gives the one symbol of that name."""
    [size] = [int(fields[1], 16) for fields in _listing(elf, "-S") if len(fields) == 4 and fields[3] == name]
    return size
