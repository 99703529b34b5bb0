; clignotant.asm: an LED on RB0 (pin 33 of a PIC16F877 or 877A, pin 21 of an 873 or 876) through
; a 330 ohm resistor to VSS changes state about every 0.6 s, on a 4 MHz crystal. The example of
; VarnokLVP's README; clignotant.hex is what an assembler makes of it (gpasm -p 16f877a
; clignotant.asm, or MPASM).
        list    p=16f877a
        #include <p16f877a.inc>

        ; XT crystal, watchdog off, power-up timer on, brown-out reset on, LVP on, no protection.
        __config 0x3FF1

count1  equ     0x20
count2  equ     0x21
count3  equ     0x22

        org     0
        bsf     STATUS, RP0
        ; RB0 an output; RB3 stays an input, the PGM pin of low-voltage programming.
        movlw   0xFE
        movwf   TRISB
        bcf     STATUS, RP0
        clrf    PORTB
loop    movlw   0x01
        xorwf   PORTB, F
        call    delay
        goto    loop

; About 0.6 s at 1 µs an instruction: 3 x 256 x 256 turns of 3 cycles.
delay   movlw   3
        movwf   count3
outer   clrf    count2
middle  clrf    count1
inner   decfsz  count1, F
        goto    inner
        decfsz  count2, F
        goto    middle
        decfsz  count3, F
        goto    outer
        return

        end
