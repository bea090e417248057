// Measures one directory tree and prints its byte total and its number of
// files, for timing the walk against other tools from a script
// (bench/directory_size.sh).
//
//   zovorad_dirsize_bench DIRECTORY [MASK] [THREADS] [single]
//
// THREADS 0 takes the walk's default; "single" reads sizes one by one
// instead of in batches.
#include "platform/linux/DirectoryWalk.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5 || (argc == 5 && std::string(argv[4]) != "single")) {
        std::fprintf(stderr, "usage: %s DIRECTORY [MASK] [THREADS] [single]\n", argv[0]);
        return 2;
    }
    zovorad::TWalkOptions Options;
    if (argc > 3) {
        Options.Threads = std::atoi(argv[3]);
    }
    Options.Batched = argc < 5;
    try {
        const zovorad::TDirectorySize Size =
            zovorad::LinuxDirectorySize(argv[1], argc > 2 ? argv[2] : "*", Options);
        std::printf("%lld %llu\n", static_cast<long long>(Size.Bytes),
                    static_cast<unsigned long long>(Size.Files));
        if (!Size.Readable) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        if (Size.LeftOutFolders > 0) {
            std::fprintf(stderr, "%lld folders left out, the first: %s\n",
                         static_cast<long long>(Size.LeftOutFolders), Size.FirstLeftOut.c_str());
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
