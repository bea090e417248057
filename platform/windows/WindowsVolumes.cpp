/*
 * Finds the drives of the system and reads their space, label and shell name. Callers identify a
 * drive by a key such as "C:", which DriveRootOf turns into the root path the Windows calls
 * expect; a key it rejects ends the request at once. Local drives are asked for their space
 * directly, while network drives go through a timed query, so that a dead server cannot hold the
 * caller. The calls that may touch a missing disk run with the system's error dialogs turned off.
 */
#include "platform/windows/WindowsVolumes.h"

#include "core/StringUtils.h"
#include "core/TimedQuery.h"
#include "platform/windows/WideText.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>


namespace zovorad {

namespace {

// No "insert a disk" or "drive not ready" dialog for the calls of this
// thread while it lives.
class TNoErrorDialogs {
public:
    TNoErrorDialogs() {
        // The old mode is kept, not assumed to be 0, so that nested guards and the thread's own
        // settings are restored correctly.
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &FPrevious);
    }
    ~TNoErrorDialogs() { SetThreadErrorMode(FPrevious, nullptr); }
    // A copy would restore the mode a second time, possibly after others had changed it.
    TNoErrorDialogs(const TNoErrorDialogs&) = delete;
    TNoErrorDialogs& operator=(const TNoErrorDialogs&) = delete;

private:
    DWORD FPrevious = 0;
};

std::string PictureOf(UINT DriveType) {
    switch (DriveType) {
    case DRIVE_REMOVABLE:
        return "drive-removable-media";
    case DRIVE_CDROM:
        return "drive-optical";
    case DRIVE_REMOTE:
        return "folder-remote";
    // Fixed disks, RAM disks and drives of unknown type all end here.
    default:
        return "drive-harddisk";
    }
}

struct TSpace {
    bool Ok = false;
    std::int64_t Free = -1;
    std::int64_t Total = -1;
    std::int64_t FreeOnVolume = -1;
};

TSpace ReadSpace(const std::wstring& Root) {
    // The error mode belongs to a thread, so it is set here, on whichever thread runs the query.
    TNoErrorDialogs Quiet;
    ULARGE_INTEGER FreeToCaller;
    ULARGE_INTEGER TotalForCaller;
    ULARGE_INTEGER FreeOnVolume;
    TSpace Space;
    // Callers take signed 64-bit numbers; a value above INT64_MAX would turn negative, so it makes
    // the whole reading fail.
    if (GetDiskFreeSpaceExW(Root.c_str(), &FreeToCaller, &TotalForCaller, &FreeOnVolume) &&
        FreeToCaller.QuadPart <= static_cast<ULONGLONG>(INT64_MAX) &&
        TotalForCaller.QuadPart <= static_cast<ULONGLONG>(INT64_MAX) &&
        FreeOnVolume.QuadPart <= static_cast<ULONGLONG>(INT64_MAX)) {
        Space.Ok = true;
        Space.Free = static_cast<std::int64_t>(FreeToCaller.QuadPart);
        Space.Total = static_cast<std::int64_t>(TotalForCaller.QuadPart);
        Space.FreeOnVolume = static_cast<std::int64_t>(FreeOnVolume.QuadPart);
    }
    return Space;
}

} // namespace

// The space queries of network drives.
struct TWindowsVolumeServices::TSpaceQueries : TTimedQueries<std::wstring, TSpace> {};

// Accepts "C", "C:", "C:\" and "C:/", all giving "C:\". Anything longer, such as "C:\dir", or
// without a leading letter gives an empty string. The letter's case is kept.
std::wstring DriveRootOf(const std::string& Key) {
    if (Key.empty()) {
        return {};
    }
    const char Letter = Key[0];
    const bool IsLetter = (Letter >= 'A' && Letter <= 'Z') || (Letter >= 'a' && Letter <= 'z');
    const std::string Rest = Key.substr(1);
    if (!IsLetter || !(Rest.empty() || Rest == ":" || Rest == ":\\" || Rest == ":/")) {
        return {};
    }
    return std::wstring{static_cast<wchar_t>(Letter), L':', L'\\'};
}

TWindowsVolumeServices::TWindowsVolumeServices(std::chrono::milliseconds NetworkSpaceTimeout)
    : FNetworkSpaceTimeout(NetworkSpaceTimeout), FSpaceQueries(std::make_shared<TSpaceQueries>()) {}

std::vector<TVolumeRoot> TWindowsVolumeServices::ListVolumeRoots() {
    std::vector<TVolumeRoot> Roots;
    // 26 roots of four characters each, "C:\" with its null, and one null that ends the list: 105.
    wchar_t Buffer[4 * 26 + 1];
    const DWORD Length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(Buffer)), Buffer);
    if (Length == 0 || Length >= std::size(Buffer)) {
        return Roots;
    }
    // Each step skips one root and its null; the empty string after the last root stops the loop.
    for (const wchar_t* Root = Buffer; *Root; Root += wcslen(Root) + 1) {
        TVolumeRoot Volume;
        Volume.Key = Utf8FromWide(std::wstring_view(Root, 2)); // "C:"
        Volume.Picture = PictureOf(GetDriveTypeW(Root));
        Roots.push_back(std::move(Volume));
    }
    return Roots;
}

bool TWindowsVolumeServices::DiskFreeSpace(const std::string& Key, std::int64_t& FreeToCaller,
                                           std::int64_t& Total, std::int64_t& FreeOnVolume) {
    const std::wstring Root = DriveRootOf(Key);
    if (Root.empty()) {
        return false;
    }
    TSpace Space;
    // The drive type decides the route. The lambda below holds its own copy of Root, so it does
    // not depend on this call's local variable.
    if (GetDriveTypeW(Root.c_str()) != DRIVE_REMOTE) {
        Space = ReadSpace(Root);
    } else {
        // A network drive whose server has gone may keep the query for good.
        const std::optional<TSpace> Answer =
            FSpaceQueries->Run(Root, FNetworkSpaceTimeout, [Root] { return ReadSpace(Root); });
        // No answer within the time limit is reported like a failed reading.
        if (!Answer) {
            return false;
        }
        Space = *Answer;
    }
    if (!Space.Ok) {
        return false;
    }
    // The caller's variables are written only on success.
    FreeToCaller = Space.Free;
    Total = Space.Total;
    FreeOnVolume = Space.FreeOnVolume;
    return true;
}

bool TWindowsVolumeServices::UsedFileEntries(const std::string& /*Key*/,
                                             std::uint64_t& /*Used*/) {
    // No count is offered here; Used is left untouched.
    return false;
}

bool TWindowsVolumeServices::VolumeLabel(const std::string& Key, std::string& Label) {
    const std::wstring Root = DriveRootOf(Key);
    if (Root.empty()) {
        return false;
    }
    TNoErrorDialogs Quiet;
    wchar_t Name[MAX_PATH + 1];
    if (!GetVolumeInformationW(Root.c_str(), Name, MAX_PATH + 1, nullptr, nullptr, nullptr,
                               nullptr, 0)) {
        return false;
    }
    // A volume without a label succeeds with an empty text.
    Label = Utf8FromWide(Name);
    return true;
}

std::string TWindowsVolumeServices::VolumeDisplayName(const std::string& Key) {
    const std::wstring Root = DriveRootOf(Key);
    if (Root.empty()) {
        return {};
    }
    TNoErrorDialogs Quiet;
    SHFILEINFOW Info{};
    if (!SHGetFileInfoW(Root.c_str(), 0, &Info, sizeof(Info), SHGFI_DISPLAYNAME)) {
        return {};
    }
    // Without the key, which the caption shows beside the name: the shell
    // says "Local Disk (C:)", the caption "Local Disk (C:)" too.
    std::string Name = Utf8FromWide(Info.szDisplayName);
    const std::string Drive = Utf8FromWide(Root.substr(0, 2));
    const std::string Suffix = " (" + Drive + ")";
    // "Local Disk (C:)" loses its last five characters and leaves "Local Disk". Case is ignored
    // because the key may be "c:" where the shell writes "C:".
    if (Name.size() >= Suffix.size() &&
        EqualsNoCase(std::string_view(Name).substr(Name.size() - Suffix.size()), Suffix)) {
        Name.resize(Name.size() - Suffix.size());
    }
    // A name that is just the drive, as "C:", "C:\" or "(C:)", tells nothing beyond the key and
    // counts as none.
    if (EqualsNoCase(Name, Drive) || EqualsNoCase(Name, Utf8FromWide(Root)) ||
        EqualsNoCase(Name, "(" + Drive + ")")) {
        return {};
    }
    return Name;
}

} // namespace zovorad
