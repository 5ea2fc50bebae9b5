# multiplex_handler.S — INT 2Fh: answers the installed check (AH = F1h) with AL = F1h, and the status query
# (AL = 01h as well) with the resident segment in BX and the layout version in CX; passes everything else on.
#include "core/shared_layout.h"
    .code16
    .text

    .globl MultiplexHandler
MultiplexHandler:
    sti
    cmpb $INSTALL_CHECK_FUNCTION, %ah
    jne 1f
    cmpb $STATUS_QUERY_VALUE, %al
    jne 2f
    movw %cs, %bx
    movw $StackTop, %cx
2:  movb $INSTALL_CHECK_FUNCTION, %al
    iretw
1:  cli
    ljmpw *%cs:OldMultiplexVector
