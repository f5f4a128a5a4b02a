#pragma once

#include <sys/ioctl.h>
#include <termios.h>

// The kernel's termios2 (asm/termbits.h cannot be included next to termios.h):
// the only way to set or read a rate that has no Bxxx constant, such as 7200 or
// 14400 baud.
struct KernelTermios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

constexpr unsigned long kTcGets2 = _IOR('T', 0x2A, KernelTermios2);
constexpr unsigned long kTcSets2 = _IOW('T', 0x2B, KernelTermios2);
constexpr tcflag_t kBother = 0010000;
