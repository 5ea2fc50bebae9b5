"""dos_tools.py — assembles the session's own DOS programs (QEMUEXIT.COM, HOSTSYNC.COM) from their GNU as sources with the host gcc and ld."""

from pathlib import Path

from host_command import run_host_command

SOURCE_DIR = Path(__file__).resolve().parent
TOOLS = {"QEMUEXIT.COM": "qemuexit.S", "HOSTSYNC.COM": "hostsync.S"}


def build_dos_tools(output_dir):
    """Builds each tool as a flat .COM image (loaded at offset 100h) into output_dir and returns their paths."""
    built = []
    for program, source in TOOLS.items():
        object_file = Path(output_dir, Path(source).with_suffix(".o").name)
        program_file = Path(output_dir, program)
        run_host_command(["gcc", "-m16", "-c", SOURCE_DIR / source, "-o", object_file], f"assembling {source}")
        run_host_command(["ld", "-m", "elf_i386", "-Ttext=0x100", "--oformat", "binary", "-e", "Start",
                          object_file, "-o", program_file], f"linking {program}")
        object_file.unlink()
        built.append(program_file)
    return built
