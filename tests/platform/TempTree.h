// A folder tree built by a test in a temporary folder and removed after it,
// however deep it grew.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zovorad::test {

// Builds a scratch folder tree for a test and takes it away again. The constructor makes a
// uniquely named root, the helper methods create entries below it from relative names and throw
// when a call fails, and the destructor empties the root before removing it. Copying is deleted,
// because two objects with the same root would both remove it.
class TTempTree {
public:
    TTempTree() {
        const char* Base = std::getenv("TMPDIR");
        std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/zovorad-tree-XXXXXX";
        // mkdtemp writes the unique suffix over the X characters in place, so the path is copied
        // to Root only after this call.
        if (!mkdtemp(Template.data())) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        Root = Template;
    }
    TTempTree(const TTempTree&) = delete;
    TTempTree& operator=(const TTempTree&) = delete;
    ~TTempTree() {
        const int Fd = open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (Fd >= 0) {
            RemoveContents(Fd);
            close(Fd);
        }
        rmdir(Root.c_str());
    }

    std::string Path(const std::string& Relative) const { return Root + "/" + Relative; }

    // Makes one level only: for "a/b", "a" must have been made before.
    void Dir(const std::string& Relative) const {
        if (mkdir(Path(Relative).c_str(), 0755) != 0) {
            throw std::runtime_error("mkdir " + Relative);
        }
    }
    // A file of Size bytes, sparse: no data is written.
    void File(const std::string& Relative, std::int64_t Size) const {
        const int Fd = open(Path(Relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (Fd < 0 || ftruncate(Fd, Size) != 0) {
            throw std::runtime_error("file " + Relative);
        }
        close(Fd);
    }
    void Link(const std::string& Target, const std::string& Relative) const {
        if (symlink(Target.c_str(), Path(Relative).c_str()) != 0) {
            throw std::runtime_error("symlink " + Relative);
        }
    }

    std::string Root;

private:
    // Removes everything below the folder Fd, relative to handles, so that
    // no path length limit applies; permissions are restored on the way.
    static void RemoveContents(int Fd) {
        // closedir also closes the descriptor given to fdopendir. The duplicate takes that role,
        // so Fd stays open for the *at calls below and for the caller to close.
        DIR* Listing = fdopendir(dup(Fd));
        if (!Listing) {
            return;
        }
        while (const dirent* Entry = readdir(Listing)) {
            const std::string Name = Entry->d_name;
            if (Name == "." || Name == "..") {
                continue;
            }
            struct stat S;
            // With AT_SYMLINK_NOFOLLOW a link to a folder counts as a link: it is unlinked below
            // and its target is left alone.
            if (fstatat(Fd, Name.c_str(), &S, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            if (S_ISDIR(S.st_mode)) {
                // A folder whose permissions a test took away could not be opened or emptied
                // without this.
                fchmodat(Fd, Name.c_str(), 0755, 0);
                const int Child =
                    openat(Fd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (Child >= 0) {
                    RemoveContents(Child);
                    close(Child);
                }
                // Comes after the recursion because only an empty folder can be removed.
                unlinkat(Fd, Name.c_str(), AT_REMOVEDIR);
            } else {
                unlinkat(Fd, Name.c_str(), 0);
            }
        }
        closedir(Listing);
    }
};

} // namespace zovorad::test
