/*
 * Keeps the user's choices as registry values, reading and writing them by way of the name tables
 * that window/Settings.h supplies. Load starts from default choices and replaces them value by
 * value, but gives up and returns plain defaults when a yes-or-no value or the transfer way cannot
 * be used. Save compares each choice with the stored value and opens a writable key only at the
 * first difference. Both go through TKey, whose null handle means that the key could not be
 * opened.
 */
#include "platform/win32/Win32Settings.h"

#include "platform/win32/Win32Controls.h"

#include <optional>

namespace zovorad {

namespace {

class TKey {
public:
    TKey(const std::wstring& Path, bool Create) {
        // Creating also opens a key that already exists, with its values intact. The open branch
        // asks for read access only, so loading never makes a key.
        const LSTATUS Status =
            Create ? RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &FKey, nullptr)
                   : RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_QUERY_VALUE, &FKey);
        if (Status != ERROR_SUCCESS) {
            FKey = nullptr;
        }
    }
    ~TKey() {
        if (FKey) {
            RegCloseKey(FKey);
        }
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    HKEY Handle() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// A DWORD value; empty when missing or of another type.
std::optional<DWORD> ReadNumber(HKEY Key, const char* Name) {
    DWORD Type = 0;
    DWORD Value = 0;
    DWORD Size = sizeof(Value);
    // A longer value does not fit the four bytes and fails the call; the size check turns away a
    // REG_DWORD that is too short.
    if (RegQueryValueExW(Key, Wide(Name).c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(&Value),
                         &Size) != ERROR_SUCCESS ||
        Type != REG_DWORD || Size != sizeof(Value)) {
        return std::nullopt;
    }
    return Value;
}

// A string value; empty when missing or of another type.
std::optional<std::string> ReadText(HKEY Key, const char* Name) {
    DWORD Type = 0;
    DWORD Size = 0;
    const std::wstring Value = Wide(Name);
    if (RegQueryValueExW(Key, Value.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS ||
        Type != REG_SZ) {
        return std::nullopt;
    }
    // The registry does not guarantee a closing null, so there is room for one more character.
    // "abc" stored with its null takes 8 bytes, which gives 5 characters here; the cut below
    // leaves 3.
    std::wstring Text(Size / sizeof(wchar_t) + 1, L'\0');
    Size = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
    // If the value has grown since its size was asked, this call fails and the value counts as
    // missing.
    if (RegQueryValueExW(Key, Value.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Text.data()),
                         &Size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    Text.resize(wcsnlen(Text.c_str(), Size / sizeof(wchar_t)));
    return Narrow(Text);
}

bool Present(HKEY Key, const char* Name) {
    return RegQueryValueExW(Key, Wide(Name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

} // namespace

TChoices TWin32Settings::Load() {
    const TChoices Defaults;
    const TKey Key(FKey, false);
    if (!Key.Handle()) {
        return Defaults;
    }
    TChoices Choices;
    for (const TChoiceKey& K : ChoiceKeys) {
        // Separates a missing value, which keeps its default, from one of the wrong type, which
        // makes ReadNumber come back empty and discards everything read so far.
        if (!Present(Key.Handle(), K.Key)) {
            continue; // never stored: the default
        }
        const std::optional<DWORD> Value = ReadNumber(Key.Handle(), K.Key);
        if (!Value) {
            return Defaults;
        }
        Choices.*K.Choice = ChoiceFromNumber(*Value);
    }
    if (Present(Key.Handle(), TransferWayKey)) {
        const std::optional<std::string> Name = ReadText(Key.Handle(), TransferWayKey);
        const std::optional<TTransferWay> Way = Name ? TransferWayNamed(*Name) : std::nullopt;
        if (!Way) {
            return Defaults;
        }
        Choices.TransferWay = *Way;
    }
    for (const TTextChoiceKey& K : TextChoiceKeys) {
        // Unlike the choices above, a missing or unreadable text becomes an empty string, whatever
        // the default is.
        Choices.*K.Choice = ReadText(Key.Handle(), K.Key).value_or(std::string());
    }
    const std::string Mask = ReadText(Key.Handle(), MaskKey).value_or(std::string());
    // A mask that is empty or made of blanks and tabs is ignored, and the default mask stays.
    if (Mask.find_first_not_of(" \t") != std::string::npos) {
        Choices.Mask = Mask;
    }
    const std::optional<DWORD> Seconds = ReadNumber(Key.Handle(), SecondsKey);
    // Compared as unsigned numbers, so a huge stored value is rejected before the cast could make
    // it negative.
    if (Seconds && *Seconds >= 1 && *Seconds <= static_cast<DWORD>(MaxMeasureSeconds)) {
        Choices.MeasureSeconds = static_cast<int>(*Seconds);
    }
    return Choices;
}

void TWin32Settings::Save(const TChoices& Choices) {
    // What differs from the store, before the key is even made.
    std::optional<TKey> Key;
    const auto Write = [&](const char* Name, DWORD Type, const void* Data, DWORD Size) {
        // The key is made once, at the first write. If that fails, Key still holds an object with
        // a null handle, so the later writes do nothing and no error is reported.
        if (!Key) {
            Key.emplace(FKey, true);
        }
        if (Key->Handle()) {
            RegSetValueExW(Key->Handle(), Wide(Name).c_str(), 0, Type,
                           static_cast<const BYTE*>(Data), Size);
        }
    };
    const TKey Stored(FKey, false);
    const auto Number = [&](const char* Name, DWORD Value) {
        // An empty optional differs from every number, so a missing value or one of another type
        // is written as well.
        if (!Stored.Handle() || ReadNumber(Stored.Handle(), Name) != Value) {
            Write(Name, REG_DWORD, &Value, sizeof(Value));
        }
    };
    const auto Text = [&](const char* Name, const std::string& Value) {
        if (!Stored.Handle() || ReadText(Stored.Handle(), Name) != Value) {
            const std::wstring W = Wide(Value);
            // REG_SZ data is counted in bytes and includes the closing null: "abc" takes 8.
            Write(Name, REG_SZ, W.c_str(), static_cast<DWORD>((W.size() + 1) * sizeof(wchar_t)));
        }
    };
    for (const TChoiceKey& K : ChoiceKeys) {
        Number(K.Key, Choices.*K.Choice ? 1 : 0);
    }
    // The enum value is the index, so the name table must keep the order of TTransferWay.
    Text(TransferWayKey, TransferWayNames[static_cast<int>(Choices.TransferWay)]);
    for (const TTextChoiceKey& K : TextChoiceKeys) {
        Text(K.Key, Choices.*K.Choice);
    }
    Text(MaskKey, Choices.Mask);
    Number(SecondsKey, static_cast<DWORD>(Choices.MeasureSeconds));
}

} // namespace zovorad
