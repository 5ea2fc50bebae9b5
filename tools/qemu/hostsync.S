/* hostsync.S — HOSTSYNC.COM: writes DOS's disk buffers out, then leaves a marker in the BIOS data area that tells the host, reading guest memory, that the floppies may be copied. */

/* The marker goes into the 16-byte inter-application communication area at 0040:00F0, which the BIOS
 * clears at start-up and DOS leaves alone. */

        .code16

#define MARKER_SEGMENT      0x0040
#define MARKER_OFFSET       0x00F0

        .text
        .globl Start
Start:
        mov     $0x0D, %ah              /* disk reset: every modified buffer to its disk */
        int     $0x21
        mov     $MARKER_SEGMENT, %ax
        mov     %ax, %es
        mov     $MARKER_OFFSET, %di
        mov     $Marker, %si
        mov     $MarkerEnd - Marker, %cx
        cld
        rep movsb
        mov     $0x4C00, %ax
        int     $0x21

Marker:     .ascii "HOSTSYNC flushed"
MarkerEnd:
