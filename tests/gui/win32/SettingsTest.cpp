// The choices kept in the registry between runs of the native program.
#include "tests/gui/win32/Win32Driver.h"

#include <gtest/gtest.h>

using namespace zovorad;
using test::TWin32Session;

namespace {

// Saves choices to the registry and reads them back, once through two whole program sessions and
// otherwise through a TWin32Settings store opened on the session's own key. The tests share that
// one key under HKEY_CURRENT_USER, so each ends with ForgetSettings, and those that use the store
// directly also begin with it. For odd or damaged values, a Save comes first, raw registry calls
// then overwrite single values, and Load shows what survives.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

// The time belongs to the key as a whole, not to one value. A key that cannot be opened gives a
// zero time, so two such readings compare equal.
FILETIME LastWrite(const std::wstring& Path) {
    FILETIME Time{};
    HKEY Key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) == ERROR_SUCCESS) {
        RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, &Time);
        RegCloseKey(Key);
    }
    return Time;
}

bool operator==(const FILETIME& A, const FILETIME& B) {
    return A.dwLowDateTime == B.dwLowDateTime && A.dwHighDateTime == B.dwHighDateTime;
}

} // namespace

TEST(Win32Settings, ChoicesComeBackInTheNextRun) {
    {
        TWin32Session First;
        First.Click("chkDecimalUnits");
        First.Click("btnEta");
        First.Click("btnDetails");
        First.Choose("cbTransferMethod", "rsync");
    }
    // First was destroyed at the brace above, so the states checked here have come through the
    // registry.
    TWin32Session Second({}, true);
    EXPECT_TRUE(Second.Checked("chkDecimalUnits"));
    EXPECT_TRUE(Second.Checked("btnEta"));
    EXPECT_TRUE(Second.Shown("edtFiles"));
    EXPECT_EQ(Second.Text("cbTransferMethod"), "rsync");
    TWin32Session::ForgetSettings();
}

TEST(Win32Settings, OnlyChangesAreWritten) {
    TWin32Session::ForgetSettings();
    TWin32Settings Store(TWin32Session::SettingsKey());
    TChoices Choices;
    Choices.Folder = "C:\\Daten\\Fotos ✓";
    Choices.MeasureSeconds = 30;
    Choices.CustomWay = "2 0.125 86 0.5 1 0 4096";
    Choices.LinkFraming = "9000 6 1 0";
    Store.Save(Choices);
    EXPECT_EQ(Store.Load(), Choices);
    const FILETIME Written = LastWrite(TWin32Session::SettingsKey());
    // The system clock advances in steps of up to about 16 ms; without the pause, a needless
    // second write could carry the same time and go unnoticed.
    Sleep(20);
    Store.Save(Choices); // nothing changed
    // The comparison stays inside EXPECT_TRUE because the templates behind EXPECT_EQ would not
    // find an operator from the unnamed namespace.
    EXPECT_TRUE(LastWrite(TWin32Session::SettingsKey()) == Written);
    Choices.ShortEta = true;
    Store.Save(Choices);
    EXPECT_FALSE(LastWrite(TWin32Session::SettingsKey()) == Written);
    EXPECT_EQ(Store.Load(), Choices);
    TWin32Session::ForgetSettings();
}

// Windows reads any on/off value but 0 as on; so does the store.
TEST(Win32Settings, AnyNumberButZeroIsOn) {
    const struct {
        DWORD Number;
        bool On;
    } Cases[] = {{0, false}, {1, true}, {2, true}, {7, true}, {0xFFFFFFFF, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Number);
        TWin32Session::ForgetSettings();
        TWin32Settings Store(TWin32Session::SettingsKey());
        TChoices Choices;
        Choices.ShortEta = true;
        // Saving first creates the key, which RegOpenKeyExW opens but never creates.
        Store.Save(Choices);
        HKEY Key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TWin32Session::SettingsKey().c_str(), 0,
                                KEY_SET_VALUE, &Key),
                  ERROR_SUCCESS);
        for (const wchar_t* Name : {L"DetailsOpen", L"DecimalUnits"}) {
            RegSetValueExW(Key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&C.Number),
                           sizeof(C.Number));
        }
        RegCloseKey(Key);
        const TChoices Loaded = Store.Load();
        EXPECT_EQ(Loaded.DetailsOpen, C.On);
        EXPECT_EQ(Loaded.DecimalUnits, C.On);
        EXPECT_TRUE(Loaded.ShortEta) << "the other choices stand";
    }
    TWin32Session::ForgetSettings();
}

TEST(Win32Settings, ADamagedStoreGivesTheDefaults) {
    struct TCase {
        const char* Name;
        const wchar_t* Value;
        DWORD Type;
        DWORD Number;
        bool AllDefaults; // else only that value falls back
    };
    // Traced: ShortEta as text makes Load drop the saved DetailsOpen too, while 100000 seconds
    // leaves it true and only MeasureSeconds returns to 10.
    const TCase Cases[] = {
        {"a choice as text", L"ShortEta", REG_SZ, 0, true},
        {"a way of no name", L"TransferWay", REG_DWORD, 1, true},
        {"seconds out of range", L"MeasureSeconds", REG_DWORD, 100000, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWin32Session::ForgetSettings();
        TWin32Settings Store(TWin32Session::SettingsKey());
        TChoices Choices;
        // A saved value that differs from its default, to tell a full fallback from a partial one.
        Choices.DetailsOpen = true;
        Store.Save(Choices);
        HKEY Key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TWin32Session::SettingsKey().c_str(), 0,
                                KEY_SET_VALUE, &Key),
                  ERROR_SUCCESS);
        if (C.Type == REG_DWORD) {
            RegSetValueExW(Key, C.Value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&C.Number),
                           sizeof(C.Number));
        } else {
            // The size counts bytes and includes the terminating null: two wide characters, 4
            // bytes.
            RegSetValueExW(Key, C.Value, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"),
                           2 * sizeof(wchar_t));
        }
        RegCloseKey(Key);
        EXPECT_EQ(Store.Load().DetailsOpen, !C.AllDefaults);
        // Only the out-of-range row puts this to the test; in the others 10 was saved as the
        // default.
        EXPECT_EQ(Store.Load().MeasureSeconds, 10);
    }
    TWin32Session::ForgetSettings();
}
