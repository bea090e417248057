// The walk's threads and totals over an in-memory tree: whatever the number
// of threads and the order of the queue, every walker's counts reach the
// result, and the failure of one walker ends them all.
#include "sizesources/WalkScheduler.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace zovorad {
namespace {

struct TFolder {
    std::string Name;
    std::vector<std::pair<std::string, std::uint64_t>> Files;
    std::vector<TFolder> Folders;
    bool Unreadable = false; // its files and sub-folders are listed, then it fails
    bool Fails = false;      // listing it raises
};

struct TFakeJob {
    const TFolder* Folder = nullptr;
    std::string Path;
    bool Top = false;
};

// Lists one folder of the tree: counts its matching files, gives its
// sub-folders to the scheduler.
class TFakeWalker {
public:
    TFakeWalker(TWalkScheduler<TFakeJob>& Scheduler, TWalkWorker& Worker)
        : FScheduler(Scheduler), FWorker(Worker) {}
    void Walk(TFakeJob& Job) {
        FWorker.Poll();
        if (Job.Folder->Fails) {
            throw std::runtime_error("listing failed at " + Job.Path);
        }
        for (const auto& [Name, Size] : Job.Folder->Files) {
            FWorker.Entry();
            if (FWorker.Mask().Matches(Name)) {
                FWorker.Add(Size);
            }
        }
        std::vector<TFakeJob> Found;
        for (const TFolder& Sub : Job.Folder->Folders) {
            Found.push_back({&Sub, Job.Path + "/" + Sub.Name, false});
        }
        FScheduler.Give(Found);
        if (Job.Folder->Unreadable) {
            FWorker.Unreadable(Job.Path, Job.Top);
        }
    }

private:
    TWalkScheduler<TFakeJob>& FScheduler;
    TWalkWorker& FWorker;
};

TDirectorySize WalkTree(const TFolder& Top, const std::string& Mask, int Threads,
                        TWalkOrder Order) {
    const TFileMasks FileMask(Mask);
    TWalkOptions Options;
    Options.Threads = Threads;
    TWalkScheduler<TFakeJob> Scheduler(FileMask, Options, 8, Order);
    return Scheduler.Run(TFakeJob{&Top, "top", true}, "top", [&](TWalkWorker& Worker) {
        return std::make_unique<TFakeWalker>(Scheduler, Worker);
    });
}

// Sixty folders of a hundred files each, sizes of every magnitude, two
// folders that cannot be read in full far apart in the tree.
TFolder WideTree() {
    TFolder Top;
    Top.Name = "top";
    for (int F = 0; F < 60; ++F) {
        TFolder Folder;
        Folder.Name = "f" + std::to_string(F);
        for (int I = 0; I < 100; ++I) {
            const std::uint64_t Size = (std::uint64_t{1} << (I % 40)) + static_cast<unsigned>(F);
            Folder.Files.emplace_back("n" + std::to_string(I) + (I % 4 == 0 ? ".skip" : ".dat"),
                                      Size);
        }
        Top.Folders.push_back(std::move(Folder));
    }
    Top.Folders[7].Unreadable = true;
    TFolder Inner;
    Inner.Name = "inner";
    Inner.Files.emplace_back("x.dat", 5);
    Inner.Unreadable = true;
    Top.Folders[52].Folders.push_back(std::move(Inner));
    return Top;
}

class WalkSchedulerTest : public testing::TestWithParam<std::tuple<int, TWalkOrder>> {};

TEST_P(WalkSchedulerTest, EveryWalkersCountsReachTheResult) {
    const TFolder Tree = WideTree();
    std::uint64_t Bytes = 0;
    TFileSizeHistogram Sizes;
    for (const TFolder& Folder : Tree.Folders) {
        for (const auto& [Name, Size] : Folder.Files) {
            if (Name.ends_with(".dat")) {
                Bytes += Size;
                Sizes.Add(Size);
            }
        }
    }
    Bytes += 5;
    Sizes.Add(5);
    const auto [Threads, Order] = GetParam();
    const TDirectorySize Result = WalkTree(Tree, "*.dat", Threads, Order);
    EXPECT_TRUE(Result.Readable);
    EXPECT_EQ(Result.Bytes, static_cast<std::int64_t>(Bytes));
    EXPECT_EQ(Result.Files, 60 * 75 + 1);
    EXPECT_TRUE(Result.Sizes == Sizes);
    EXPECT_EQ(Result.LeftOutFolders, 2);
    EXPECT_EQ(Result.FirstLeftOut, "top/f52/inner"); // before "top/f7" in byte order
}

// A named folder that cannot be read makes the whole result unreadable,
// whatever was counted below it.
TEST_P(WalkSchedulerTest, AnUnreadableTopFolderGivesNoCounts) {
    TFolder Tree = WideTree();
    Tree.Unreadable = true;
    const auto [Threads, Order] = GetParam();
    const TDirectorySize Result = WalkTree(Tree, "*", Threads, Order);
    EXPECT_FALSE(Result.Readable);
    EXPECT_EQ(Result.Bytes, 0);
    EXPECT_EQ(Result.Files, 0);
    EXPECT_EQ(Result.LeftOutFolders, 0);
}

// The other walkers stop, the walk ends, and the caller gets that failure.
TEST_P(WalkSchedulerTest, AFailureOfOneWalkerReachesTheCaller) {
    TFolder Tree = WideTree();
    Tree.Folders[33].Fails = true;
    const auto [Threads, Order] = GetParam();
    try {
        WalkTree(Tree, "*", Threads, Order);
        FAIL() << "no failure";
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "listing failed at top/f33");
    }
    // An invalid mask is such a failure, raised by the first name tested.
    EXPECT_THROW(WalkTree(WideTree(), "[a", Threads, Order), EInvalidMask);
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndOrders, WalkSchedulerTest,
                         testing::Combine(testing::Values(1, 3, 8),
                                          testing::Values(TWalkOrder::OldestFirst,
                                                          TWalkOrder::NewestFirst)));

} // namespace
} // namespace zovorad
