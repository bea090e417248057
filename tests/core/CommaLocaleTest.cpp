// Computed texts keep the full stop where the process locale uses a comma.
#include "core/ByteSizeTexts.h"
#include "core/Durations.h"
#include "core/NumberTexts.h"
#include "core/Units.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <locale>
#include <optional>
#include <string>

// With LOCPATH set, glibc's newlocale (also behind std::locale) keeps its
// parsed copy of the path list for good; that block is none of ours.
extern "C" const char* __lsan_default_suppressions() {
    // Matched as a substring: "__argz_add_sep" or "argz_add_sep", as the
    // C library's symbols name it.
    return "leak:argz_add_sep\n";
}

namespace zovorad {
namespace {

#ifdef _WIN32
constexpr const char* CommaLocaleNames[] = {"de-DE", "German_Germany.1252", "fr-FR", "French_France.1252"};
constexpr bool CRuntimeLocaleOnly = true;
#else
constexpr const char* CommaLocaleNames[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8",
                                            "nl_NL.UTF-8", "es_ES.UTF-8"};
constexpr bool CRuntimeLocaleOnly = false;
#endif

// A locale with a comma as decimal separator. The build generates de_DE.UTF-8
// into ZOVORAD_TEST_LOCALE_DIR when the system has none installed.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        FSavedCLocale = std::setlocale(LC_ALL, nullptr);
        FSavedGlobal = std::locale();
        if (!Activate()) {
#ifdef ZOVORAD_TEST_LOCALE_DIR
            const char* Old = std::getenv("LOCPATH");
            if (Old)
                FSavedLocPath = std::string(Old);
            FLocPathChanged = true;
            setenv("LOCPATH", ZOVORAD_TEST_LOCALE_DIR, 1);
            if (Activate())
                return;
#endif
            GTEST_SKIP() << "no locale with a comma as decimal separator is available";
        }
    }

    void TearDown() override {
#ifndef _WIN32
        if (FThreadLocale != static_cast<locale_t>(0)) {
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(FThreadLocale);
        }
#endif
        std::locale::global(FSavedGlobal);
        std::setlocale(LC_ALL, FSavedCLocale.c_str());
#ifdef ZOVORAD_TEST_LOCALE_DIR
        if (FLocPathChanged) {
            if (FSavedLocPath)
                setenv("LOCPATH", FSavedLocPath->c_str(), 1);
            else
                unsetenv("LOCPATH");
        }
#endif
    }

private:
    bool Activate() {
        for (const char* Name : CommaLocaleNames) {
            if (!std::setlocale(LC_ALL, Name))
                continue;
            if (std::string(std::localeconv()->decimal_point) != ",")
                continue;
            try {
                std::locale::global(std::locale(Name));
            } catch (const std::runtime_error&) {
                // MinGW's standard library knows no named C++ locale; there
                // the C runtime's locale is the one that formatting follows.
                if (!CRuntimeLocaleOnly)
                    continue;
            }
#ifndef _WIN32
            // Also the per-thread numeric locale, which overrides the global one.
            FThreadLocale = newlocale(LC_NUMERIC_MASK, Name, static_cast<locale_t>(0));
            if (FThreadLocale != static_cast<locale_t>(0))
                uselocale(FThreadLocale);
#endif
            return true;
        }
        std::setlocale(LC_ALL, FSavedCLocale.c_str());
        return false;
    }

    std::string FSavedCLocale;
    std::locale FSavedGlobal;
#ifndef _WIN32
    locale_t FThreadLocale = static_cast<locale_t>(0);
#endif
    bool FLocPathChanged = false;
    std::optional<std::string> FSavedLocPath;
};

TEST_F(CommaLocale, TextsKeepTheFullStop) {
    // The locale is really in force: the C library itself now writes a comma.
    char Probe[16];
    std::snprintf(Probe, sizeof Probe, "%.1f", 1.5);
    ASSERT_STREQ(Probe, "1,5");

    EXPECT_EQ(FormatFixed(1.5L, 2), "1.50");
    EXPECT_EQ(FormatFixed(1234.5L, 3), "1234.500");
    EXPECT_EQ(MakeTransferSpeed(124518.4L).Description, "121.6 KB/s");
    EXPECT_EQ(MakeBandwidth(1, 8912896).Description, "8.5 Mbps");
    EXPECT_EQ(SpeedToBandwidth(121.6L, tuKBps).Description, "972.8 Kbps");
    EXPECT_EQ(FormatPresetSpeed(1.544L, buMbps), "1.544 Mbps");
    EXPECT_EQ(FormatByteSize(1536, -1), "1.5 KB");
    EXPECT_EQ(FormatByteSize(1536, 2), "1.50 KB");

    TTransferPeriod P;
    P.Minutes = 1;
    P.Seconds = 4316.0L / 100;
    EXPECT_EQ(FormatDuration(P, false), "1 minute, 43.16 seconds");
    // Grouping only where asked for, with the separator given.
    EXPECT_EQ(FormatFixed(1234567, 0), "1234567");
    EXPECT_EQ(FormatGrouped(1234567, "."), "1.234.567");
}

} // namespace
} // namespace zovorad
