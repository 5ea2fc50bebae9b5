# disk_handler.S — INT 13h: counts the BIOS disk calls in progress, so that no pop-up starts in the middle of one.
    .code16
    .text

    .globl DiskHandler
DiskHandler:
    sti
    incb %cs:DiskBusy
    pushfw
    cli
    lcallw *%cs:OldDiskVector
    pushfw                          # the BIOS answers in the carry flag and AH
    decb %cs:DiskBusy
    popfw
    sti
    lretw $2                        # with the flags the BIOS returned, interrupts enabled
