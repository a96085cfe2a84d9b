; SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
; SPDX-License-Identifier: GPL-2.0-or-later

; A pointer for the peer's move figures: a DOS program of our own that sets the
; 640 x 350 EGA mode, resets the mouse driver and, each time the driver's
; position changes, takes a 20 x 27 block off the screen at the old place and
; draws it at the new one by exclusive-or, as the sign quiz moves its pointer.
; Any key ends it.   nasm -f bin -o EGAPTR.COM ega_pointer.asm
        cpu     386
        org     100h

start:  mov     ax, 0010h               ; 640 x 350, 16 colours
        int     10h
        xor     ax, ax                  ; reset the mouse driver
        int     33h
        mov     dx, 3CEh                ; graphics controller:
        mov     ax, 0F00h               ; set/reset colour 15,
        out     dx, ax
        mov     ax, 0F01h               ; for all four planes,
        out     dx, ax
        mov     ax, 1803h               ; written by exclusive-or
        out     dx, ax
        mov     ax, 0A000h
        mov     es, ax
        call    block                   ; drawn at 0, 0 first

poll:   mov     ah, 1                   ; a key ends it
        int     16h
        jnz     done
        mov     ax, 3                   ; position: CX across, DX down
        int     33h
        cmp     cx, 620                 ; the whole block stays on the screen
        jbe     .x_in
        mov     cx, 620
.x_in:  cmp     dx, 323
        jbe     .y_in
        mov     dx, 323
.y_in:  cmp     cx, [px]
        jne     moved
        cmp     dx, [py]
        je      poll
moved:  push    cx
        push    dx
        call    block                   ; off at the old place
        pop     dx
        pop     cx
        mov     [px], cx
        mov     [py], dx
        call    block                   ; on at the new one
        jmp     poll

done:   xor     ah, ah                  ; the key taken
        int     16h
        mov     dx, 3CEh                ; the controller as the BIOS left it
        mov     ax, 0001h
        out     dx, ax
        mov     ax, 0003h
        out     dx, ax
        mov     ax, 0FF08h
        out     dx, ax
        mov     ax, 0003h               ; text mode again
        int     10h
        mov     ax, 4C00h
        int     21h

; Exclusive-or of the 20 x 27 block at [px], [py], a pixel at a time through
; the bit mask register.
block:  mov     ax, [py]
        mov     si, 80
        mul     si
        mov     di, ax                  ; the block's first row
        mov     bx, 27
.row:   mov     cx, [px]
        mov     bp, 20
.pixel: mov     si, cx
        shr     si, 3
        add     si, di
        push    cx
        and     cl, 7
        mov     ah, 80h
        shr     ah, cl
        mov     al, 8
        mov     dx, 3CEh
        out     dx, ax                  ; this pixel alone
        mov     al, [es:si]             ; the latches loaded
        mov     [es:si], al             ; and written through them
        pop     cx
        inc     cx
        dec     bp
        jnz     .pixel
        add     di, 80
        dec     bx
        jnz     .row
        ret

px:     dw      0
py:     dw      0
