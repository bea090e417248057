// A folder tree built by a test in the user's temporary folder (on Wine, on
// its C: drive) and removed after it, junctions included, however deep it
// grew.
#pragma once

#include "platform/windows/WideText.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <windows.h>
#include <winioctl.h>

namespace zovorad::test {

class TWindowsTempTree {
public:
    TWindowsTempTree() {
        wchar_t Base[MAX_PATH + 1];
        const DWORD Length = GetTempPathW(MAX_PATH + 1, Base);
        if (Length == 0 || Length > MAX_PATH) {
            throw std::runtime_error("no temporary folder");
        }
        for (unsigned Attempt = 0; Attempt < 100; ++Attempt) {
            const std::wstring Candidate = std::wstring(Base) + L"zovorad-tree-" +
                                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(GetTickCount64() + Attempt);
            if (CreateDirectoryW(Candidate.c_str(), nullptr)) {
                Root = Utf8FromWide(Candidate);
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    TWindowsTempTree(const TWindowsTempTree&) = delete;
    TWindowsTempTree& operator=(const TWindowsTempTree&) = delete;
    ~TWindowsTempTree() { Remove(LongPath(Root)); }

    std::string Path(const std::string& Relative) const { return Root + "\\" + Relative; }

    void Dir(const std::string& Relative) const {
        if (!CreateDirectoryW(LongPath(Path(Relative)).c_str(), nullptr)) {
            throw std::runtime_error("mkdir " + Relative);
        }
    }
    // A file of Size bytes; a large one is sparse where the file system
    // allows it (no data is written).
    void File(const std::string& Relative, std::int64_t Size) const {
        const HANDLE File = CreateFileW(LongPath(Path(Relative)).c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("file " + Relative);
        }
        DWORD Returned = 0;
        DeviceIoControl(File, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &Returned, nullptr);
        LARGE_INTEGER End;
        End.QuadPart = Size;
        const bool Ok = SetFilePointerEx(File, End, nullptr, FILE_BEGIN) && SetEndOfFile(File);
        CloseHandle(File);
        if (!Ok) {
            throw std::runtime_error("file size " + Relative);
        }
    }
    // A junction (a mount point reparse point) at Relative to the folder
    // Target. False when the file system cannot hold one.
    bool Junction(const std::string& Target, const std::string& Relative) const {
        Dir(Relative);
        const HANDLE Folder = CreateFileW(
            LongPath(Path(Relative)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (Folder == INVALID_HANDLE_VALUE) {
            return false;
        }
        // The mount point layout of a reparse buffer: the substitute name
        // ("\??\C:\..."), then the print name, each ended by a NUL.
        const std::wstring Substitute = L"\\??\\" + LongPath(Target).substr(4);
        const std::wstring Print = LongPath(Target).substr(4);
        const auto SubstituteBytes = static_cast<WORD>(Substitute.size() * sizeof(wchar_t));
        const auto PrintBytes = static_cast<WORD>(Print.size() * sizeof(wchar_t));
        const std::size_t PathBytes = SubstituteBytes + PrintBytes + 2 * sizeof(wchar_t);
        std::string Buffer(8 + 8 + PathBytes, '\0');
        auto Put16 = [&](std::size_t Offset, WORD Value) {
            Buffer[Offset] = static_cast<char>(Value & 0xFF);
            Buffer[Offset + 1] = static_cast<char>(Value >> 8);
        };
        const DWORD Tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(Buffer.data(), &Tag, sizeof(Tag));
        Put16(4, static_cast<WORD>(8 + PathBytes)); // data length
        Put16(8, 0);                                // substitute name offset
        Put16(10, SubstituteBytes);
        Put16(12, static_cast<WORD>(SubstituteBytes + sizeof(wchar_t))); // print name offset
        Put16(14, PrintBytes);
        std::memcpy(Buffer.data() + 16, Substitute.data(), SubstituteBytes);
        std::memcpy(Buffer.data() + 16 + SubstituteBytes + sizeof(wchar_t), Print.data(),
                    PrintBytes);
        DWORD Returned = 0;
        const bool Ok = DeviceIoControl(Folder, FSCTL_SET_REPARSE_POINT, Buffer.data(),
                                        static_cast<DWORD>(Buffer.size()), nullptr, 0, &Returned,
                                        nullptr);
        CloseHandle(Folder);
        return Ok;
    }

    std::string Root;

private:
    // Removes everything below and the folder itself; a reparse point is
    // removed as itself, never entered.
    static void Remove(const std::wstring& Folder) {
        WIN32_FIND_DATAW Entry;
        const HANDLE Find = FindFirstFileW((Folder + L"\\*").c_str(), &Entry);
        if (Find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring Name = Entry.cFileName;
                if (Name == L"." || Name == L"..") {
                    continue;
                }
                const std::wstring Child = Folder + L"\\" + Name;
                const DWORD Attributes = Entry.dwFileAttributes;
                SetFileAttributesW(Child.c_str(), FILE_ATTRIBUTE_NORMAL |
                                                      (Attributes & FILE_ATTRIBUTE_DIRECTORY));
                if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                    Remove(Child);
                } else if (Attributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveDirectoryW(Child.c_str());
                } else {
                    DeleteFileW(Child.c_str());
                }
            } while (FindNextFileW(Find, &Entry));
            FindClose(Find);
        }
        RemoveDirectoryW(Folder.c_str());
    }
};

} // namespace zovorad::test
