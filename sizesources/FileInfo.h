// Files and directory trees: the file-name mask and the file-system services
// that measure files and trees.
#pragma once

#include "core/TransferPlan.h"
#include "core/Units.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zovorad {

// What FileSizeOf returns when the size cannot be read (reads as -1 when
// taken as signed).
inline constexpr std::uint64_t FileSizeUnreadable = ~std::uint64_t{0};

// Raised when an invalid mask is tested:
// "'%s' is an invalid mask at (%d)" with the mask and the 1-based position.
class EInvalidMask : public std::runtime_error {
public:
    // Reason says in words what is wrong ("an opening [ without its
    // closing ]"); without one the message names the position alone.
    EInvalidMask(const std::string& Mask, int Position, const std::string& Reason = {});
    const std::string& Mask() const { return FMask; }
    int Position() const { return FPosition; }

private:
    std::string FMask;
    int FPosition;
};

// A file-name mask, compiled once and tested against many names.
//
//   *        any run of characters, the empty run included (adjacent * act as one)
//   ?        exactly one character
//   [...]    one character of a set of characters and ranges (a-f);
//   [!...]   one character outside the set
//   other    the character itself; letters a-z and A-Z match either case,
//            also in sets and ranges
//
// The name is tested whole. "*.*" needs a full stop in the name; an empty
// mask matches no name. Names and masks are UTF-8; a character is a code
// point (a byte that is no valid UTF-8 counts as one character of its own).
//
// A mask is invalid when a set lacks its closing ']', a set holds no
// character, a range has no start character, or it holds more than 30 runs
// of '*'. Compiling never fails: the error is raised by the first Matches,
// so that a walk that tests no name raises nothing.
//
// Matching takes at most (name length + 1) x (mask length + 1) steps: there
// is no backtracking beyond the last '*'.
class TFileMask {
public:
    explicit TFileMask(const std::string& Mask);

    const std::string& Text() const { return FText; }
    bool Valid() const { return FErrorPosition == 0; }
    // The 1-based position of the error; 0 for a valid mask.
    int ErrorPosition() const { return FErrorPosition; }
    // What is wrong at that position, in words; empty when valid.
    const std::string& ErrorReason() const { return FErrorReason; }
    // Valid and made of '*' alone: every name matches, no test is needed.
    bool MatchesEverything() const { return Valid() && FMatchesEverything; }
    // Valid and empty: no name matches.
    bool MatchesNothing() const { return Valid() && FText.empty(); }

    // Tests one name (no directory part). Raises EInvalidMask when the mask
    // is invalid.
    bool Matches(std::string_view Name) const;

private:
    enum class TKind : std::uint8_t { Star, Literal, AnyChar, Set };
    struct TToken {
        TKind Kind;
        bool Negate = false;
        char32_t Char = 0;       // Literal, folded to lower case
        std::uint32_t First = 0; // Set: FRanges[First, First + Count)
        std::uint32_t Count = 0;
    };
    struct TRange {
        char32_t Low;
        char32_t High;
    };

    void Compile();
    bool TokenMatches(const TToken& Token, char32_t C) const;
    bool InSet(const TToken& Token, char32_t C) const;

    std::string FText;
    int FErrorPosition = 0;
    std::string FErrorReason;
    bool FMatchesEverything = false;
    std::vector<TToken> FTokens;
    std::vector<TRange> FRanges;
};

// Several masks in one text, separated by ';', as file dialogs take them
// ("*.c; *.h"): blanks around each are dropped, empty ones are ignored, and
// a name matches when any of them matches, so that a file counts once. A
// text of one mask reads as that mask without its surrounding blanks.
class TFileMasks {
public:
    explicit TFileMasks(const std::string& Text);

    const std::string& Text() const { return FText; }
    bool Valid() const { return FErrorPosition == 0; }
    // The 1-based position of the first error in the whole text, counted in
    // characters as TFileMask counts; 0 when every mask is valid.
    int ErrorPosition() const { return FErrorPosition; }
    const std::string& ErrorReason() const { return FErrorReason; }
    bool MatchesEverything() const { return Valid() && FMatchesEverything; }
    // Valid and holding no mask at all (empty, blanks, only ';').
    bool MatchesNothing() const { return Valid() && FMasks.empty(); }
    // Raises EInvalidMask, with the whole text, when a mask is invalid.
    bool Matches(std::string_view Name) const;

private:
    std::string FText;
    std::vector<TFileMask> FMasks;
    int FErrorPosition = 0;
    std::string FErrorReason;
    bool FMatchesEverything = false;
};

// The mask text with the blanks around it dropped.
std::string TrimMaskText(const std::string& Text);

// MatchesMask(Name, Mask) = TFileMask(Mask).Matches(Name).
bool MatchesMask(const std::string& Name, const std::string& Mask);

// The file-system services of the size dialogs and the local-file command.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The size of the entry itself (a link is not followed; a directory
    // yields the size its record holds), or FileSizeUnreadable.
    virtual std::uint64_t FileSizeOf(const std::string& FileName) = 0;
    // True when Path names an existing directory (relative paths are taken
    // against the current directory).
    virtual bool DirectoryExists(const std::string& Path) = 0;
    // True when Path is the root of a volume: on Linux, a mount point.
    virtual bool IsVolumeRoot(const std::string& Path) = 0;
};

// What the measure of a directory tree found.
struct TDirectorySize {
    // The sum of the sizes of the matching files.
    std::int64_t Bytes = 0;
    // False when the named directory itself could not be read (missing, no
    // directory, access denied): Bytes is then 0.
    bool Readable = true;
    // Folders below it that could not be opened or read: what they hold is
    // left out of Bytes. Folders that vanished during the walk are not
    // counted here.
    std::int64_t LeftOutFolders = 0;
    // The path of the first of them in byte order; empty when there is none.
    std::string FirstLeftOut;
    // The number of matching files counted in Bytes, and their sizes.
    std::int64_t Files = 0;
    TFileSizeHistogram Sizes{};
};

// The measure of a directory tree: the sum of the sizes of all files under
// Directory, at any depth, whose names match Mask (see TFileMasks), with the
// folders that
// could not be read. Raises EInvalidMask at the first file tested when Mask
// is invalid, and EAbort when the user cancelled the measurement.
class IDirectoryMeasure {
public:
    virtual ~IDirectoryMeasure() = default;
    // A measure that shows its progress shows sizes in ProgressMultiples.
    virtual TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask,
                                         TMultiples ProgressMultiples) = 0;
};

} // namespace zovorad
