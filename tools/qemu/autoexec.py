"""autoexec.py — the CONFIG.SYS and AUTOEXEC.BAT of the boot floppy: ANSI.SYS loaded, C: made out of B:, the batch called, then QEMU ended or the host told."""

# ANSI.SYS gives DOS's console the escape sequences DOSBox's console knows, so batches colour the screen alike.
CONFIG_SYS = "FILES=20\r\nDEVICE=A:\\ANSI.SYS\r\n"


def autoexec_bat(batch_file, exit_when_done):
    """AUTOEXEC.BAT text. SUBST makes B: (the floppy with the drive folder's files) drive C:, so command
    lines and test tools use the same paths as under DOSBox. After the batch, QEMUEXIT ends QEMU; or,
    when QEMU is to stay at the prompt, HOSTSYNC writes the disk buffers out and marks that in memory."""
    lines = ["@ECHO OFF", "PROMPT $P$G", "PATH A:\\", "SUBST C: B:\\", "C:", "CLS", f"CALL {batch_file}",
             "A:\\QEMUEXIT" if exit_when_done else "A:\\HOSTSYNC"]
    return "".join(line + "\r\n" for line in lines)
