"""test_stack.py — how deep the pop-ups use Pagedock's 1024-byte stack: at least a quarter of it stays untouched."""

from install_checks import elf_symbols
from memory_chain import stack_used
from popup_steps import SAMPLE_ENTRIES, install_command, use_a_sample_over_graphics, write_list

STACK_BYTES = 1024
DUMP = "PAGEDOCK.BLK"


def stack_bounds(session):
    """The stack's lowest and top offset in Pagedock's segment, from the ELF file of the program the session runs:
    BssEnd and StackTop."""
    symbols = elf_symbols(session)
    return symbols["BssEnd"], symbols["StackTop"]


def test_the_deepest_pop_up_leaves_a_quarter_of_the_stack_untouched(session, drive):
    """A graphics pop-up with a program loaded, its own window called, and back: the deepest path there is."""
    write_list(drive, SAMPLE_ENTRIES)
    session.start([install_command(), "GFXWAIT", f"BLKDUMP PAGEDOCK {DUMP}"], capture=False, exit_when_done=False)
    session.wait_for_file("GFXWAIT.RDY")
    codes = use_a_sample_over_graphics(session)
    assert [code for _, code in codes] == [0, 0, 0], codes

    bottom, top = stack_bounds(session)
    assert top - bottom == STACK_BYTES
    used = stack_used((drive / DUMP).read_bytes(), bottom, top)
    print(f"stack high-water mark: {used} of {STACK_BYTES} bytes")
    assert used <= STACK_BYTES * 3 // 4, f"the pop-ups used {used} of the stack's {STACK_BYTES} bytes"
