// Writes "Default.cfg" and "Default #2.cfg", the files of the Main page's
// "2CH Initialize" buttons, into the folder it is given: the start-up coefficient
// words of each chip, through the program's own .cfg writer. Run by the build.
// Usage: make_default_cfg FOLDER
#include <cstdio>

#include "app/default_cfg.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_cfg FOLDER\n");
        return 2;
    }
    const FileWriteResult result = WriteDefaultCfgFiles(argv[1]);
    if (!result) {
        std::fprintf(stderr, "make_default_cfg: %s\n", result.reason.c_str());
        return 1;
    }
    return 0;
}
