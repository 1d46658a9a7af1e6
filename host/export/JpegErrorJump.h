#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back
// to the setjmp of the frame that runs libjpeg (a frame without C++ objects to unwind).
// Messages are not printed; warnings (a truncated image among them) are counted.
struct JpegErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;

    // Resets the handler and returns it for the compress or decompress object's err.
    jpeg_error_mgr* Install() {
        warnings = 0;
        jpeg_std_error(&manager);
        manager.error_exit = &Fail;
        manager.emit_message = &Message;
        return &manager;
    }

private:
    static void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1); }
    static void Message(j_common_ptr cinfo, int level) {
        if (level < 0)
            ++reinterpret_cast<JpegErrorJump*>(cinfo->err)->warnings;
    }
};
