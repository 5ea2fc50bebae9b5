# multiplex_handler.S — INT 2Fh: answers the installed check (AH = F1h) with AL = F1h, and the status query
# (AL = 01h as well) with the resident segment in BX and the layout version in CX; passes everything else on.
    .code16
    .text

    .globl MultiplexHandler
MultiplexHandler:
    sti
    cmpb $0xF1, %ah
    jne 1f
    cmpb $0x01, %al
    jne 2f
    movw %cs, %bx
    movw $StackTop, %cx
2:  movb $0xF1, %al
    iretw
1:  cli
    ljmpw *%cs:OldMultiplexVector
