// The choices that the estimator window remembers from one run to the next.
#pragma once

#include "core/TransferPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zovorad {

// The user's standing choices; the defaults are the start-up state.
struct TChoices {
    bool DecimalUnits = false;        // "Decimal units"
    bool ShortEta = false;            // the ETA button pressed
    bool ConvertAutomatically = true; // "Convert automatically"
    bool UseTheSameMultiple = true;   // "Use the same multiple"
    bool SetMaximumEfficiency = true; // "Set maximum efficiency"
    bool DetailsOpen = false;         // the details part open
    TTransferWay TransferWay = TTransferWay::DataOnly; // "Moved as"
    // What the source dialogs open with. Addresses are never kept: they may
    // hold a password.
    std::string Folder;        // the directory dialog's folder
    std::string Mask = "*";    // and its mask
    int MeasureSeconds = 10;   // the longest time of a download measurement
    // The numbers of "Custom" (TCustomWay's text) and the protocol
    // overhead dialog's link (LinkFramingText); empty: the defaults. Their
    // owners read them, and take the defaults for a text they cannot.
    std::string CustomWay;
    std::string LinkFraming;
    bool operator==(const TChoices&) const = default;
};

// Where the choices are kept between runs.
class ISettings {
public:
    virtual ~ISettings() = default;
    // The choices of an earlier run; the default of each choice that is not
    // stored or cannot be read, and all the defaults when the store itself
    // cannot be read. Never reports a failure.
    virtual TChoices Load() = 0;
    // Keeps the choices for the next runs. A store that cannot be written
    // keeps nothing, silently.
    virtual void Save(const TChoices& Choices) = 0;
};

// The names under which a store keeps the choices, the same in every
// store: one a yes-or-no choice,
struct TChoiceKey {
    const char* Key;
    bool TChoices::*Choice;
};
inline constexpr TChoiceKey ChoiceKeys[] = {
    {"DecimalUnits", &TChoices::DecimalUnits},
    {"ShortEta", &TChoices::ShortEta},
    {"ConvertAutomatically", &TChoices::ConvertAutomatically},
    {"UseTheSameMultiple", &TChoices::UseTheSameMultiple},
    {"SetMaximumEfficiency", &TChoices::SetMaximumEfficiency},
    {"DetailsOpen", &TChoices::DetailsOpen},
};
// A yes-or-no choice stored as a number is on for any number but 0, as
// Windows reads its own on/off values (DetailsOpen=2 is on).
inline constexpr bool ChoiceFromNumber(std::uint64_t Number) {
    return Number != 0;
}
// a text kept as it is (a store that cannot read it gives the empty text),
struct TTextChoiceKey {
    const char* Key;
    std::string TChoices::*Choice;
};
inline constexpr TTextChoiceKey TextChoiceKeys[] = {
    {"DirectoryFolder", &TChoices::Folder},
    {"CustomWay", &TChoices::CustomWay},
    {"ProtocolOverhead", &TChoices::LinkFraming},
};
// and the others.
inline constexpr const char* MaskKey = "DirectoryMask";
inline constexpr const char* SecondsKey = "MeasureSeconds";
inline constexpr const char* TransferWayKey = "TransferWay";
// The longest measurement that a store's seconds may ask for.
inline constexpr int MaxMeasureSeconds = 600;

// The way the data moves, by a name of its own that no reordering of the
// list changes.
inline constexpr const char* TransferWayNames[TransferWayCount] = {
    "DataOnly",          "TarStream",   "Rsync", "RsyncOverSsh", "HttpOneConnection",
    "HttpConnectionPerFile", "Custom",
};
inline std::optional<TTransferWay> TransferWayNamed(std::string_view Name) {
    for (int I = 0; I < TransferWayCount; ++I) {
        if (Name == TransferWayNames[I]) {
            return static_cast<TTransferWay>(I);
        }
    }
    return std::nullopt;
}

} // namespace zovorad
