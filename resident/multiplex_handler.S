# multiplex_handler.S — INT 2Fh: answers the installed check (AH = F1h) with AL = F1h, passes everything else on.
    .code16
    .text

    .globl MultiplexHandler
MultiplexHandler:
    sti
    cmpb $0xF1, %ah
    jne 1f
    movb $0xF1, %al
    iretw
1:  cli
    ljmpw *%cs:OldMultiplexVector
