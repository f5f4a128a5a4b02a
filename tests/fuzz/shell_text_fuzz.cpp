// Feeds arbitrary text to the two parsers of TV-shell text: the read-line parser
// (a line typed into the terminal or queued by the readback) and the answer parser
// (whatever the shell printed). Neither may read past its text, and what they
// return must stay inside the ranges their callers index with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/shell_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // A copy without a terminating zero after it, so a read past the end shows.
    std::string exact(text);
    if (auto block = ParseShellCommandLine(std::string_view(exact.data(), exact.size()))) {
        // The count is one decimal digit of the line.
        if (block->numberOfByte > 9)
            abort();
    }
    (void)IsShellReadLine(text);

    for (bool wantValue : {false, true}) {
        for (int byteCount : {1, 4, 0, -1}) {
            ShellReply reply = ParseShellReply(text, wantValue, byteCount);
            if (reply.status == ShellReplyStatus::Value) {
                if (!wantValue)
                    abort();
                if (byteCount == 1 && reply.value > 0xFF)
                    abort();
            }
        }
    }

    // A line we generate from bytes of the input always parses back to its fields.
    if (size >= 2) {
        uint8_t slave = data[0];
        uint8_t reg = data[1];
        auto byteLine = ParseShellCommandLine(FormatShellReadByte(slave, 0, reg));
        auto wordLine = ParseShellCommandLine(FormatShellReadWord(slave, 0, reg));
        if (!byteLine || byteLine->slaveAddress != slave || byteLine->address != reg || byteLine->numberOfByte != 1)
            abort();
        if (!wordLine || wordLine->slaveAddress != slave || wordLine->address != reg || wordLine->numberOfByte != 4)
            abort();
    }
    return 0;
}
