// The directory measure that every front end shares: the walk runs through
// the work runner, its progress reaches the runner's window in the user's
// words, Cancel reaches the walk, and what the walk ends with comes back.
#include "sizesources/WorkDirectoryMeasure.h"

#include "core/NumberTexts.h"
#include "core/Units.h"
#include "tests/forms/WorkFakes.h"

#include <gtest/gtest.h>

namespace zovorad {
namespace {

// Counts grouped as an English locale groups them.
std::string EnglishCount(std::int64_t Count) {
    return FormatGroupedCount(static_cast<std::uint64_t>(Count), ",");
}

TEST(WorkDirectoryMeasure, WalksThroughTheRunnerAndReportsItsProgress) {
    test::TFakeWorkRunner Runner;
    std::vector<std::string> Walked;
    TWorkDirectoryMeasure Measure(
        Runner,
        [&](const std::string& Directory, const std::string& Mask, const TWalkOptions& Options) {
            Walked = {Directory, Mask};
            EXPECT_EQ(Options.Cancel, &Runner.Control->CancelFlag());
            Options.OnProgress({Directory + "\\sub", 12345, 1023});
            Options.OnProgress({Directory + "\\sub", 12346, 7'255'048'636});
            return TDirectorySize{7'255'048'636, true, 0, "", 12346};
        },
        EnglishCount);

    const TDirectorySize Size = Measure.DirectorySize("C:\\data", "*.txt", TMultiples::Decimal);
    EXPECT_EQ(Size.Bytes, 7'255'048'636);
    EXPECT_EQ(Size.Files, 12346);
    EXPECT_EQ(Walked, (std::vector<std::string>{"C:\\data", "*.txt"}));
    EXPECT_EQ(Runner.Messages, std::vector<std::string>{"Measuring the directory..."});
    // The directory before the first file, then each report of the walk;
    // bytes get their short size from one KB on, in the multiples asked for.
    EXPECT_EQ(Runner.Reports,
              (std::vector<std::string>{
                  "C:\\data; 0; 0 bytes (-1)",
                  "C:\\data\\sub; 12,345; 1,023 bytes (1.02 KB) (-1)",
                  "C:\\data\\sub; 12,346; 7,255,048,636 bytes (7.26 GB) (-1)"}));
}

TEST(WorkDirectoryMeasure, ShortSizeStartsAtOneKilobyteOfTheMultiples) {
    test::TFakeWorkRunner Runner;
    const TWorkDirectoryMeasure Measure(Runner, {}, EnglishCount);
    struct TCase {
        std::int64_t Bytes;
        TMultiples Multiples;
        const char* Text;
    };
    const TCase Cases[] = {
        {1000, TMultiples::Binary, "1,000 bytes"},
        {1000, TMultiples::Decimal, "1,000 bytes (1 KB)"},
        {1024, TMultiples::Binary, "1,024 bytes (1 KB)"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(Measure.Progress({"x", 1, C.Bytes}, C.Multiples).Values.at(2), C.Text) << C.Bytes;
    }
}

} // namespace
} // namespace zovorad
