// libFuzzer target: TFileMask against the plain reference reading of the
// mask language on arbitrary bytes. Built and run by scripts/fuzz-mask.
//
// Input: the first byte splits the rest into a name (its first N bytes,
// N = that byte modulo the rest's length + 1) and a mask (the remainder).
#include "sizesources/FileInfo.h"
#include "tests/sizesources/MaskReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) {
        return 0;
    }
    const std::string Rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
    const std::size_t Split = Rest.empty() ? 0 : Data[0] % (Rest.size() + 1);
    const std::string Name = Rest.substr(0, Split);
    const std::string Mask = Rest.substr(Split);

    const zovorad::test::TReferenceResult Expected = zovorad::test::ReferenceMatch(Name, Mask);
    const zovorad::TFileMask Compiled(Mask);
    if (Compiled.Valid() != Expected.Valid) {
        std::abort();
    }
    if (!Expected.Valid) {
        if (Compiled.ErrorPosition() != Expected.ErrorPosition) {
            std::abort();
        }
        try {
            Compiled.Matches(Name);
            std::abort();
        } catch (const zovorad::EInvalidMask&) {
        }
        return 0;
    }
    if (Compiled.Matches(Name) != Expected.Matches) {
        std::abort();
    }
    return 0;
}
