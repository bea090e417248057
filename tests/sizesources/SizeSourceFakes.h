// Substitutes for the file system, the tree measure, the volumes and the
// folder picker of the size dialogs.
#pragma once

#include "sizesources/DirectoryDlg.h"
#include "sizesources/FileInfo.h"
#include "sizesources/VolumeInfo.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zovorad::test {

class TFakeFileSystem : public IFileSystem {
public:
    std::map<std::string, std::uint64_t> Files;
    std::set<std::string> Directories;
    std::set<std::string> VolumeRoots; // also listed in Directories when they exist

    std::uint64_t FileSizeOf(const std::string& FileName) override {
        const auto Found = Files.find(FileName);
        return Found == Files.end() ? FileSizeUnreadable : Found->second;
    }
    bool DirectoryExists(const std::string& Path) override { return Directories.count(Path) != 0; }
    bool IsVolumeRoot(const std::string& Path) override { return VolumeRoots.count(Path) != 0; }
};

// A readable tree of Bytes in Files matching files, all folders read.
inline TDirectorySize Measured(std::int64_t Bytes, std::int64_t Files = 1) {
    return {Bytes, true, 0, "", Files};
}
// A named directory that cannot be read.
inline TDirectorySize Unreadable() {
    return {0, false, 0, ""};
}

class TFakeMeasure : public IDirectoryMeasure {
public:
    struct TCall {
        std::string Directory;
        std::string Mask;
    };
    std::vector<TCall> Calls;
    // The multiples of the last call's progress.
    TMultiples Multiples = TMultiples::Binary;
    // The answer; may raise. Defaults to a fixed size.
    std::function<TDirectorySize(const std::string&, const std::string&)> Answer =
        [](const std::string&, const std::string&) { return Measured(4242); };

    TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask,
                                 TMultiples ProgressMultiples) override {
        Calls.push_back({Directory, Mask});
        Multiples = ProgressMultiples;
        return Answer(Directory, Mask);
    }
};

class TFakeVolumes : public IVolumeServices {
public:
    struct TVolume {
        std::string Key;
        std::string Picture = "drive-harddisk";
        std::optional<std::int64_t> Free; // no value: the space cannot be read
        std::optional<std::int64_t> Total;
        std::string Label;
        std::string ShellName;
        std::optional<std::uint64_t> UsedEntries{}; // no value: not counted
        std::int64_t Reserved = 0; // free, but not to the caller
    };
    std::vector<TVolume> Volumes;

    TVolume* Find(const std::string& Key) {
        for (TVolume& Volume : Volumes) {
            if (Volume.Key == Key) {
                return &Volume;
            }
        }
        return nullptr;
    }

    std::vector<TVolumeRoot> ListVolumeRoots() override {
        std::vector<TVolumeRoot> Roots;
        for (const TVolume& Volume : Volumes) {
            Roots.push_back({Volume.Key, Volume.Picture});
        }
        return Roots;
    }
    bool DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller, std::int64_t& Total,
                       std::int64_t& FreeOnVolume) override {
        const TVolume* Volume = Find(Key);
        if (!Volume || !Volume->Total || !Volume->Free) {
            return false;
        }
        FreeToCaller = *Volume->Free;
        Total = *Volume->Total;
        FreeOnVolume = *Volume->Free + Volume->Reserved;
        return true;
    }
    bool UsedFileEntries(const std::string& Key, std::uint64_t& Used) override {
        const TVolume* Volume = Find(Key);
        if (!Volume || !Volume->UsedEntries) {
            return false;
        }
        Used = *Volume->UsedEntries;
        return true;
    }
    bool VolumeLabel(const std::string& Key, std::string& Label) override {
        const TVolume* Volume = Find(Key);
        if (!Volume) {
            return false;
        }
        Label = Volume->Label;
        return true;
    }
    std::string VolumeDisplayName(const std::string& Key) override {
        const TVolume* Volume = Find(Key);
        return Volume ? Volume->ShellName : std::string();
    }
};

class TFakePicker : public IFolderPicker {
public:
    bool Confirm = true;
    std::string Choice;
    std::vector<std::string> Starts; // the start folder of every call

    bool PickFolder(const std::string& Start, std::string& Chosen) override {
        Starts.push_back(Start);
        if (Confirm) {
            Chosen = Choice;
        }
        return Confirm;
    }
};

} // namespace zovorad::test
