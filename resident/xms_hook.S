# xms_hook.S — the stub that the install chains into the extended memory driver's entry with /x: while a program
# is inside the driver, XmsBusy is not 0 and the keyboard handler treats DOS as busy, so no pop-up moves memory
# through a driver that is in the middle of a call. The stub lies in the extended part, which only such a copy keeps.
    .code16
    .section .extended, "ax"

# Entered by a far call from a client (through the far jump patched in at the driver's entry or at the stub of a
# client hooked before us), with the driver's registers. In and out: whatever the driver takes and gives. Clobbers
# the flags, which the driver does not use for its answers.
# A client that hooks after us patches the first five bytes here: the short jump over three NOPs is the form that
# XMS drivers and their clients give an entry that may be hooked.
    .globl XmsHook, OldXmsEntry
XmsHook:
    jmp 1f
    nop
    nop
    nop
1:  incb %cs:XmsBusy
    lcallw *%cs:OldXmsEntry
    decb %cs:XmsBusy
    lretw
OldXmsEntry:    .word 0, 0

    # The keyboard handler reads it in every copy, so it stays with the resident code.
    .text
    .globl XmsBusy
XmsBusy:        .byte 0
