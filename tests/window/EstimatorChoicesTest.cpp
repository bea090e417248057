// The estimator window's standing choices: decimal units, the arrival time
// in the ETA's hint, and the choices remembered from one run to the next.
#include "tests/window/WindowTestSupport.h"
#include "window/ArrivalTime.h"
#include "window/EstimatorForm.h"
#include "window/Settings.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::Results;
using test::TResults;

// A clock that stands still at a chosen moment.
class TFixedClock : public IClock {
public:
    // Instant changes when a test writes it and not by itself, so the expected arrival times can
    // be written out in full.
    std::int64_t Now() override { return Instant; }
    std::int64_t Instant = 0;
};

// The UTC calendar with British habits: "15:42", "Friday, 18 December 2026".
class TUtcCalendar : public ILocalCalendar {
public:
    // Splits an instant into date and time of day by arithmetic alone, with no time zone applied,
    // so the results do not depend on the machine that runs the tests. For example, 90,061 seconds
    // are one whole day and 3,661 seconds: 2 January 1970, 01:01:01.
    TLocalTime ToLocal(std::int64_t Instant) override {
        using namespace std::chrono;
        const sys_seconds Time{seconds{Instant}};
        // Rounds down rather than towards zero. An instant of -1 thus falls on 31 December 1969
        // with 23:59:59 as its time; a truncating cast would give 1 January 1970 and a negative
        // time of day.
        const sys_days Day = floor<days>(Time);
        const year_month_day Date{Day};
        const hh_mm_ss<seconds> Clock{Time - Day};
        // The calendar types convert to numbers by explicit cast alone, month and day to unsigned
        // first. The order must follow the fields of TLocalTime: year, month, day, hour, minute,
        // second.
        return {static_cast<int>(Date.year()),
                static_cast<int>(unsigned(Date.month())),
                static_cast<int>(unsigned(Date.day())),
                static_cast<int>(Clock.hours().count()),
                static_cast<int>(Clock.minutes().count()),
                static_cast<int>(Clock.seconds().count())};
    }
    // Day, month, year and the 24-hour clock, as in Britain.
    TDateHabits Habits() override { return {}; }
};

// Seconds since the epoch of a UTC date and time.
std::int64_t Utc(int Year, int Month, int Day, int Hour, int Minute, int Second = 0) {
    using namespace std::chrono;
    // Building the day from calendar parts leaves the counting of leap days to the library, so 29
    // February 2028 can serve as a test date.
    const sys_days Date{year{Year} / month{unsigned(Month)} / day{unsigned(Day)}};
    // The sum is a duration in seconds, and dividing it by one second turns it into a plain
    // integer. TUtcCalendar::ToLocal does the reverse.
    return (Date.time_since_epoch() + hours{Hour} + minutes{Minute} + seconds{Second}) / seconds{1};
}

// The five choices of the window, the dialogs' ones at their defaults.
TChoices Flags(bool DecimalUnits, bool ShortEta, bool ConvertAutomatically,
               bool UseTheSameMultiple, bool SetMaximumEfficiency) {
    // Starts from a default TChoices, so the folder, mask and seconds keep their default values.
    // The five arguments are all bool and a swapped pair would compile, so callers must keep to
    // the order of the signature.
    TChoices Result;
    Result.DecimalUnits = DecimalUnits;
    Result.ShortEta = ShortEta;
    Result.ConvertAutomatically = ConvertAutomatically;
    Result.UseTheSameMultiple = UseTheSameMultiple;
    Result.SetMaximumEfficiency = SetMaximumEfficiency;
    return Result;
}

// A store in memory that counts what is written to it.
class TMemorySettings : public ISettings {
public:
    // An empty store answers with the defaults, as on a first run. The count lets a test check how
    // often a window reads its choices.
    TChoices Load() override {
        ++Loads;
        return Stored.value_or(TChoices{});
    }
    // Keeps the history in Saved and the latest state in Stored, so a window built later on the
    // same store reads what an earlier one wrote.
    void Save(const TChoices& Choices) override {
        Saved.push_back(Choices);
        Stored = Choices;
    }
    // Empty until something is stored. A test may fill it before building a window, which does not
    // count as a save.
    std::optional<TChoices> Stored;
    std::vector<TChoices> Saved;
    int Loads = 0;
};

// The window with a store, a clock standing at Thursday, 17 December 2026,
// 13:42:10 UTC, and the UTC calendar.
class ChoicesTest : public ::testing::Test {
protected:
    // Bundles a window with its services. These point at the fixture's own store, clock and
    // calendar, so two windows built in one test share them as two runs of the program would.
    struct TWindow {
        explicit TWindow(ChoicesTest& T)
            : Services{T.Boxes, T.Measure,   T.Locale, T.Host,     nullptr,
                       nullptr, &T.Settings, &T.Clock, &T.Calendar},
              Form(Services) {}
        // Must stay ahead of Form: members are built in the order of their declaration, and Form's
        // constructor receives Services.
        TEstimatorServices Services;
        TEstimatorForm Form;
    };

    // The test:: prefix is needed here and in Choose below. An unqualified name would find the
    // member itself, which would then call itself without end.
    static void Type(TNumericField& Field, const std::string& Text) { test::Type(Field, Text); }
    static void Choose(TComboBox& List, const std::string& Caption) { test::Choose(List, Caption); }
    // Types an estimate: Size in SizeUnit over Bandwidth in BandwidthUnit at
    // Efficiency percent.
    void Estimate(TEstimatorForm& F, const std::string& Size, const std::string& SizeUnit,
                  const std::string& Bandwidth, const std::string& BandwidthUnit,
                  const std::string& Efficiency = "100") {
        // Each unit is chosen before its number is typed, so the number is the last change to its
        // field and is read in the new unit.
        Type(F.edtNetworkEfficiency, Efficiency);
        Choose(F.cbSizeUnit, SizeUnit);
        Type(F.edtDataSize, Size);
        Choose(F.cbBandwidthUnit, BandwidthUnit);
        Type(F.edtBandwidth, Bandwidth);
    }

    // These objects belong to the fixture and the windows to the test bodies, so a window is
    // destroyed before the things it refers to. GoogleTest builds a new fixture for each test, so
    // no message, stored choice or clock setting carries over.
    test::TRecordingMessageBoxes Boxes;
    test::TFixedWidthMeasure Measure;
    TLocaleSeparators Locale{".", ","};
    test::TScriptedHost Host;
    TMemorySettings Settings;
    TFixedClock Clock;
    TUtcCalendar Calendar;
    // The base of the expected hints: 7,200 seconds later it is 15:42:10, which a hint gives as
    // 15:42.
    const std::int64_t Thursday = Utc(2026, 12, 17, 13, 42, 10);

    // Runs before the test body, so a test can still move the clock to a moment of its own.
    void SetUp() override { Clock.Instant = Thursday; }
};

// --- Decimal units -----------------------------------------------------------------

struct TDecimalCase {
    const char* Name;
    const char* Size;
    const char* SizeUnit;
    const char* Bandwidth;
    const char* BandwidthUnit;
    TResults Binary;  // speed, length, its hint, ETA (hints of the ETA left out)
    TResults Decimal; // the same inputs in decimal units
};

// Takes its parameter through WithParamInterface because ChoicesTest already derives from Test;
// TestWithParam would bring in a second Test base.
class DecimalUnitsTest : public ChoicesTest, public ::testing::WithParamInterface<TDecimalCase> {};

// Goes from binary to decimal units and back. The inputs are compared after the first switch and
// the results after the second, so a switch that rounded or rescaled a typed number would be
// noticed.
TEST_P(DecimalUnitsTest, TogglingRecalculatesAndKeepsTheTypedNumbers) {
    const TDecimalCase& C = GetParam();
    // No clock here, and room for every ETA: the ETA's hint stays empty.
    Measure.InnerWidth = 1000;
    // The services left out of this list keep their default values, so the window gets neither the
    // fixture's store nor its clock.
    TEstimatorServices Services{Boxes, Measure, Locale, Host};
    TEstimatorForm F(Services);
    Estimate(F, C.Size, C.SizeUnit, C.Bandwidth, C.BandwidthUnit);
    // Joins the four number fields into one string, so one comparison covers them together. The
    // transfer speed is included although the cases type none.
    const std::string Inputs = F.edtDataSize.Text() + " " + F.edtBandwidth.Text() + " " +
                               F.edtNetworkEfficiency.Text() + " " + F.edtTransferSpeed.Text();
    EXPECT_EQ(Results(F), C.Binary);

    F.chkDecimalUnits.UserClick();
    EXPECT_TRUE(F.chkDecimalUnits.Checked());
    EXPECT_EQ(Results(F), C.Decimal);
    EXPECT_EQ(F.edtDataSize.Text() + " " + F.edtBandwidth.Text() + " " +
                  F.edtNetworkEfficiency.Text() + " " + F.edtTransferSpeed.Text(),
              Inputs);

    F.chkDecimalUnits.UserClick();
    EXPECT_EQ(Results(F), C.Binary);
    EXPECT_TRUE(Boxes.Messages.empty());
}

// In the first case, 1 binary Mbps is 2^20 / 8 = 131,072 bytes per second, so 2^30 bytes take
// 8,192 seconds: 2 hours, 16 minutes, 32 seconds. In decimal units it is 10^9 / 125,000 = 8,000
// seconds. Gigabytes over gigabits give 80 seconds either way, because the multiple cancels out.
// In the last case 1,000 bytes at 1,024 bytes per second take 0.977 seconds, but exactly one
// second at 1,000.
INSTANTIATE_TEST_SUITE_P(
    Estimates, DecimalUnitsTest,
    ::testing::Values(
        TDecimalCase{
            "OneGigabyteOverOneMegabit",
            "1",
            "GB",
            "1",
            "Mbps",
            {"128 KB/s", "1,073,741,824 Bytes", "1 GB", "2 hours, 16 minutes, 32 seconds", ""},
            {"125 KB/s", "1,000,000,000 Bytes", "1 GB", "2 hours, 13 minutes, 20 seconds", ""}},
        TDecimalCase{"TenGigabytesOverOneGigabit",
                     "10",
                     "GB",
                     "1",
                     "Gbps",
                     {"128 MB/s", "10,737,418,240 Bytes", "10 GB", "1 minute, 20 seconds", ""},
                     {"125 MB/s", "10,000,000,000 Bytes", "10 GB", "1 minute, 20 seconds", ""}},
        // 12 Mbps carry 1.5 * 10^6 bytes per second in decimal units.
        TDecimalCase{"OneExabyteOverTwelveMegabits",
                     "1",
                     "EB",
                     "12",
                     "Mbps",
                     {"1.5 MB/s", "1,152,921,504,606,846,976 Bytes", "1 EB",
                      "23243 years, 6 months, 1 week, 4 days, 24 minutes, 11 seconds", ""},
                     {"1.5 MB/s", "1,000,000,000,000,000,000 Bytes", "1 EB",
                      "21139 years, 10 months, 2 weeks, 9 hours, 11 minutes, 7 seconds", ""}},
        // One KB in decimal units, but no KB in binary ones.
        TDecimalCase{"AThousandBytes",
                     "1000",
                     "B",
                     "8",
                     "Kbps",
                     {"1 KB/s", "1,000 Bytes", "", "less than one second (977 milliseconds)", ""},
                     {"1 KB/s", "1,000 Bytes", "1 KB", "1 second", ""}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// 8 binary exabytes are 8 * 2^60 = 2^63 bytes, one more than a signed 64-bit integer holds. 8
// decimal ones are 8 * 10^18 bytes, below that limit of about 9.22 * 10^18. Which sizes are
// accepted therefore depends on the units in force.
TEST_F(ChoicesTest, EightExabytesFitInDecimalUnitsOnly) {
    TEstimatorServices Services{Boxes, Measure, Locale, Host};
    TEstimatorForm F(Services);
    Estimate(F, "7", "EB", "1", "Gbps");
    // 8 binary exabytes are refused as typed.
    EXPECT_FALSE(F.edtDataSize.UserEdit("8"));
    // Ends the test here if no box was recorded, since the next line reads the first element.
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "Data size: at most 7 EB");
    // The refused text is gone and the field shows its last accepted value again.
    EXPECT_EQ(F.edtDataSize.Text(), "7.00");

    // In decimal units the same 8 is accepted, so the count of messages below stays at one.
    F.chkDecimalUnits.UserClick();
    Type(F.edtDataSize, "8");
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(F.edtContentLength.Text(), "8,000,000,000,000,000,000 Bytes");
    EXPECT_EQ(F.edtContentLength.Hint(), "8 EB");
    EXPECT_EQ(F.edtDataSize.Text(), "8.00");

    // The limit falls back while 8 EB is still typed. The window reports this with one more
    // message and empties its results rather than showing figures for a size out of range.
    F.chkDecimalUnits.UserClick();
    EXPECT_EQ(Boxes.Messages.size(), 2u);
    EXPECT_EQ(Results(F), TResults{});
}

TEST_F(ChoicesTest, TheConverterWorksInTheMultiplesInForce) {
    TEstimatorServices Services{Boxes, Measure, Locale, Host};
    TEstimatorForm F(Services);
    // Left on, this option would give Kbps for a speed in KB/s, and the converter's own choice of
    // unit would not be tested.
    F.miUseTheSameMultiple.Click(); // off: the converter picks the unit
    F.chkDecimalUnits.UserClick();
    Choose(F.cbTransferUnit, "KB/s");
    Type(F.edtTransferSpeed, "256");
    // 256,000 bytes per second are 2,048,000 bits per second.
    EXPECT_EQ(F.edtBandwidth.Text(), "2.048");
    EXPECT_EQ(test::TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");

    // Switching back keeps the converted bandwidth; converting again gives
    // the binary figure.
    F.chkDecimalUnits.UserClick();
    EXPECT_EQ(F.edtBandwidth.Text(), "2.048");
    // Calls the handler directly, because the menu does not offer the command while automatic
    // conversion is on. In binary units 256 KB/s are 2,097,152 bits per second, exactly 2 * 2^20,
    // hence 2.000 Mbps.
    F.miConvertToBandwidthClick();
    EXPECT_EQ(F.edtBandwidth.Text(), "2.000");
    EXPECT_EQ(test::TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");
}

// Size and speed scale by the same factor here, so the time is 700 seconds in both units. The
// added words are what tells the two summaries apart.
TEST_F(ChoicesTest, TheSummarySaysWhenDecimalUnitsAreOn) {
    TEstimatorServices Services{Boxes, Measure, Locale, Host};
    TEstimatorForm F(Services);
    Estimate(F, "700", "MB", "8", "Mbps");
    EXPECT_EQ(F.SummaryText(),
              "700.00 MB at 8.000 Mbps, 100 % efficiency: 1 MB/s, 11 minutes, 40 seconds");
    F.chkDecimalUnits.UserClick();
    EXPECT_EQ(F.SummaryText(), "700.00 MB at 8.000 Mbps, 100 % efficiency, decimal units "
                               "(1 KB = 1000 bytes): 1 MB/s, 11 minutes, 40 seconds");
}

// --- Arrival time ------------------------------------------------------------------

struct TArrivalCase {
    const char* Name;
    std::int64_t Now;
    // An Extended, so that a case can hold a fraction of a second, a NaN or a duration beyond the
    // calendar's range.
    Extended Seconds;
    const char* Text;
};

class ArrivalTextTest : public ChoicesTest, public ::testing::WithParamInterface<TArrivalCase> {};

// Calls ArrivalText without a window, with the moment of the case in place of the fixture's
// Thursday.
TEST_P(ArrivalTextTest, NamesTheDayAndTimeOfTheEnd) {
    Clock.Instant = GetParam().Now;
    EXPECT_EQ(ArrivalText(GetParam().Seconds, Clock, Calendar), GetParam().Text);
}

// The wording follows calendar days, not elapsed time: one hour after 23:00 is already tomorrow.
// 48,000 seconds are 13 hours and 20 minutes, so 13:42:10 becomes 03:02:10 on the next day. The
// full date is still used one second short of 365 days; at 365 days the year alone is given. NaN,
// a negative duration and one past the maximum give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Moments, ArrivalTextTest,
    ::testing::Values(
        TArrivalCase{"NowIsToday", Utc(2026, 12, 17, 13, 42, 10), 0, "Finishes today at 13:42"},
        TArrivalCase{"TwoHoursLater", Utc(2026, 12, 17, 13, 42, 10), 7200,
                     "Finishes today at 15:42"},
        // The clock shows 23:59 until the last second has passed.
        TArrivalCase{"LastSecondOfTheDay", Utc(2026, 12, 17, 23, 0), 3599.9L,
                     "Finishes today at 23:59"},
        TArrivalCase{"Midnight", Utc(2026, 12, 17, 23, 0), 3600, "Finishes tomorrow at 00:00"},
        TArrivalCase{"TomorrowNight", Utc(2026, 12, 17, 13, 42, 10), 48000,
                     "Finishes tomorrow at 03:02"},
        TArrivalCase{"TomorrowIsNextYear", Utc(2026, 12, 31, 23, 0), 7200,
                     "Finishes tomorrow at 01:00"},
        TArrivalCase{"TomorrowIsMarchFirst", Utc(2028, 2, 29, 22, 0), 7200,
                     "Finishes tomorrow at 00:00"},
        TArrivalCase{"TheDayAfterTomorrow", Utc(2026, 12, 17, 13, 42, 10), 86400 + 48000,
                     "Finishes on Saturday, 19 December 2026 at 03:02"},
        TArrivalCase{"JustUnderAYear", Utc(2026, 12, 17, 13, 42, 10), 365 * 86400 - 1,
                     "Finishes on Friday, 17 December 2027 at 13:42"},
        TArrivalCase{"AYearLater", Utc(2026, 12, 17, 13, 42, 10), 365 * 86400, "Finishes in 2027"},
        TArrivalCase{"FiveYearsLater", Utc(2026, 12, 17, 13, 42, 10), 5 * 31536000,
                     "Finishes in 2031"},
        TArrivalCase{"NineThousandYearsLater", Utc(2026, 12, 17, 13, 42, 10), 284012568000.0L,
                     "Finishes in 11026"},
        TArrivalCase{"BeyondTenThousandYears", Utc(2026, 12, 17, 13, 42, 10), MaxArrivalSeconds * 2,
                     ""},
        TArrivalCase{"NoNumber", Utc(2026, 12, 17, 13, 42, 10),
                     std::numeric_limits<Extended>::quiet_NaN(), ""},
        TArrivalCase{"Negative", Utc(2026, 12, 17, 13, 42, 10), -1, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Locale patterns as Qt gives them: long date, short time.
// A choice stored as a number, as the Windows registry keeps it: any
// number but 0 is on, as Windows itself reads such values.
TEST(StoredChoiceTest, AnyNumberButZeroIsOn) {
    // The last two numbers catch a comparison with 1, which would read them as off.
    const struct {
        std::uint64_t Number;
        bool On;
    } Cases[] = {{0, false}, {1, true}, {2, true}, {0xFFFFFFFF, true}};
    for (const auto& C : Cases) {
        // Adds the number to a failure message, which would otherwise not tell which case of the
        // loop failed.
        EXPECT_EQ(ChoiceFromNumber(C.Number), C.On) << C.Number;
    }
}

TEST(DateHabitsTest, TheOrderAndClockOfTheUsersCountry) {
    using TOrder = TDateHabits::TOrder;
    // The order comes from where the day, month and year letters stand. A leading "dddd" is the
    // weekday and must not count as the day, or en_US would come out day first. In the pt_BR
    // pattern the quoted "de" precedes the month, so reading its "d" as a day would give the wrong
    // order. "AP" or "a" in the time marks the 12-hour clock, and empty patterns fall back to day
    // first and 24 hours.
    const struct {
        const char* Locale;
        const char* Date;
        const char* Time;
        TDateHabits Habits;
    } Cases[] = {
        {"C", "dddd, d MMMM yyyy", "HH:mm:ss", {TOrder::DayMonthYear, false}},
        {"de_DE", "dddd, d. MMMM yyyy", "HH:mm", {TOrder::DayMonthYear, false}},
        {"en_US", "dddd, MMMM d, yyyy", "h:mm\u202fAP", {TOrder::MonthDayYear, true}},
        {"en_GB", "dddd d MMMM yyyy", "HH:mm", {TOrder::DayMonthYear, false}},
        {"ja_JP", "yyyy\u5e74M\u6708d\u65e5dddd", "H:mm", {TOrder::YearMonthDay, false}},
        {"hu_HU", "yyyy. MMMM d., dddd", "H:mm", {TOrder::YearMonthDay, false}},
        // Quoted text holds no pattern letters: "de" is no day.
        {"es_ES", "dddd, d 'de' MMMM 'de' yyyy", "H:mm", {TOrder::DayMonthYear, false}},
        {"pt_BR", "dddd, 'de' MMMM d", "h:mm a", {TOrder::MonthDayYear, true}},
        {"empty", "", "", {TOrder::DayMonthYear, false}},
    };
    for (const auto& C : Cases) {
        // Puts the locale into the failure messages, since the cases share the same check.
        SCOPED_TRACE(C.Locale);
        EXPECT_EQ(DateHabitsOf(C.Date, C.Time), C.Habits);
    }
}

TEST(DateHabitsTest, EnglishDatesAndTimesInEveryHabit) {
    using TOrder = TDateHabits::TOrder;
    // The 59 seconds would round up to 00:06, so the expected 00:05 shows that they are cut off.
    // No weekday is given with these moments; EnglishDate has to find Wednesday from the date.
    const TLocalTime Night{2027, 7, 21, 0, 5, 59};
    const TLocalTime Noon{2027, 7, 21, 12, 0, 0};
    const TLocalTime Evening{2027, 7, 21, 22, 23, 0};
    // Hours and minutes only, whatever the seconds.
    EXPECT_EQ(EnglishTime(Night, {}), "00:05");
    EXPECT_EQ(EnglishTime(Evening, {}), "22:23");
    // On the 12-hour clock both hour 0 and hour 12 are written as 12, and AM or PM tells them
    // apart. A bare remainder of 12 would print 0 for both. Hour 22 becomes 22 - 12 = 10 PM.
    EXPECT_EQ(EnglishTime(Night, {TOrder::MonthDayYear, true}), "12:05 AM");
    EXPECT_EQ(EnglishTime(Noon, {TOrder::MonthDayYear, true}), "12:00 PM");
    EXPECT_EQ(EnglishTime(Evening, {TOrder::MonthDayYear, true}), "10:23 PM");
    EXPECT_EQ(EnglishDate(Evening, {}), "Wednesday, 21 July 2027");
    EXPECT_EQ(EnglishDate(Evening, {TOrder::MonthDayYear, true}), "Wednesday, July 21, 2027");
    EXPECT_EQ(EnglishDate(Evening, {TOrder::YearMonthDay, false}), "Wednesday, 2027 July 21");
}

TEST_F(ChoicesTest, TheEtaHintTellsTheArrivalWithoutTicking) {
    TWindow W(*this);
    TEstimatorForm& F = W.Form;
    // 450 MB at 512 Kbps, in binary units: 2^20 * 450 bytes at 65,536 bytes
    // per second, 7200 seconds.
    Estimate(F, "450", "MB", "512", "Kbps");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "2 hours");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "Finishes today at 15:42");

    // The clock moves on; the hint stays until the next recalculation.
    Clock.Instant += 600;
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "Finishes today at 15:42");
    // The ETA button recalculates, which reads the clock again: 13:52:10 plus two hours gives
    // 15:52.
    F.btnEtaClick();
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "Finishes today at 15:52");

    // A transfer that never ends has no arrival time.
    Type(F.edtNetworkEfficiency, "0");
    // At 0 percent nothing is carried, so there is no finite duration to add to the clock. The
    // hint is cleared rather than left at the earlier arrival.
    EXPECT_EQ(F.edtEstimatedTime.Text(), "never");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "");
}

TEST_F(ChoicesTest, AnEtaTooWideForItsBoxKeepsItsTextInTheHint) {
    TWindow W(*this);
    TEstimatorForm& F = W.Form;
    // At this width "2 hours" fits and "2 hours, 16 seconds" does not. 451 MB at 65,536 bytes per
    // second take 451 * 16 = 7,216 seconds; the extra 16 seconds lengthen the text but leave the
    // arrival within the minute 15:42.
    Measure.InnerWidth = 60;
    Estimate(F, "450", "MB", "512", "Kbps");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "Finishes today at 15:42");
    Type(F.edtDataSize, "451");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "2 hours, 16 seconds");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "2 hours, 16 seconds\nFinishes today at 15:42");

    // Past ten thousand years only the ETA itself is left.
    Estimate(F, "1", "TB", "1", "bps");
    // 1 TB at one bit per second takes 2^43 seconds, about 279,000 years. The hint must then equal
    // the ETA exactly, without a trailing line break where the arrival would stand.
    EXPECT_EQ(F.edtEstimatedTime.Hint(), F.edtEstimatedTime.Text());
}

// --- Remembered choices ------------------------------------------------------------

TEST_F(ChoicesTest, StartingUpReadsTheChoicesAndWritesNothing) {
    TWindow W(*this);
    // The store is read while the window is built, and one read supplies the whole set of choices.
    EXPECT_EQ(Settings.Loads, 1);
    EXPECT_TRUE(Settings.Saved.empty());
    EXPECT_EQ(W.Form.Choices(), TChoices{});
    EXPECT_FALSE(W.Form.chkDecimalUnits.Checked());

    // Typing, choosing units, Clear and Help change no choice.
    Estimate(W.Form, "700", "MB", "8", "Mbps", "90");
    // With automatic conversion on, this also rewrites the bandwidth and the efficiency, and even
    // that must not lead to a save.
    Type(W.Form.edtTransferSpeed, "12");
    W.Form.btnClear.Click();
    W.Form.btnHelp.Click();
    EXPECT_TRUE(Settings.Saved.empty());
}

struct TChoiceCase {
    const char* Name;
    // A plain function pointer is enough, because the lambdas of the cases capture nothing.
    void (*Change)(TEstimatorForm&);
    TChoices Expected;
};

class ChoiceChangeTest : public ChoicesTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(ChoiceChangeTest, EachChangeIsStoredAndReadBackByTheNextWindow) {
    {
        // The inner block destroys this window before the second is built, as when one run ends
        // and the next begins. The second can then learn of the change from the store alone.
        TWindow First(*this);
        GetParam().Change(First.Form);
        ASSERT_EQ(Settings.Saved.size(), 1u);
        EXPECT_EQ(Settings.Saved[0], GetParam().Expected);
    }
    TWindow Second(*this);
    EXPECT_EQ(Second.Form.Choices(), GetParam().Expected);
    // Counted after the first window has closed and the second has started, so neither of these
    // steps may write.
    EXPECT_EQ(Settings.Saved.size(), 1u);
}

// The defaults are false, false, true, true, true. Each case works one control and expects that
// one value turned over, which also shows that the other four are saved unchanged.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceChangeTest,
    ::testing::Values(
        TChoiceCase{"DecimalUnits", [](TEstimatorForm& F) { F.chkDecimalUnits.UserClick(); },
                    Flags(true, false, true, true, true)},
        TChoiceCase{"ShortEta", [](TEstimatorForm& F) { F.btnEta.Click(); },
                    Flags(false, true, true, true, true)},
        TChoiceCase{"ConvertAutomatically", [](TEstimatorForm& F) { F.miConvertAutomatically.Click(); },
                    Flags(false, false, false, true, true)},
        TChoiceCase{"UseTheSameMultiple", [](TEstimatorForm& F) { F.miUseTheSameMultiple.Click(); },
                    Flags(false, false, true, false, true)},
        TChoiceCase{"SetMaximumEfficiency", [](TEstimatorForm& F) { F.miSetMaximumEfficiency.Click(); },
                    Flags(false, false, true, true, false)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ChoicesTest, RememberedChoicesShapeTheWindowFromTheStart) {
    // All five are the opposite of their defaults, so a choice that the window did not apply would
    // fail one of the checks below.
    Settings.Stored = Flags(true, true, false, false, false);
    TWindow W(*this);
    TEstimatorForm& F = W.Form;
    EXPECT_TRUE(F.chkDecimalUnits.Checked());
    EXPECT_TRUE(F.btnEta.Pressed());
    EXPECT_FALSE(F.miConvertAutomatically.Checked());
    EXPECT_FALSE(F.miUseTheSameMultiple.Checked());
    EXPECT_FALSE(F.miSetMaximumEfficiency.Checked());
    // Setting the controls from the store must not count as a change by the user, or starting up
    // would write back what it had just read.
    EXPECT_TRUE(Settings.Saved.empty());

    // Decimal units and the short form from the first estimate on; the
    // typed speed is not converted.
    Type(F.edtTransferSpeed, "100");
    // 10^9 bytes at 125,000 bytes per second take 8,000 seconds; at 95 percent this becomes
    // 8,421.05, or 2 hours, 20 minutes and 21.05 seconds.
    Estimate(F, "1", "GB", "1", "Mbps", "95");
    EXPECT_EQ(F.edtBandwidth.Text(), "1.000");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "2 hours, 20 minutes, 21.05 seconds");

    // Clear keeps them, as it keeps the converter options.
    F.btnClearClick();
    EXPECT_EQ(F.Choices(), (Flags(true, true, false, false, false)));
    EXPECT_TRUE(Settings.Saved.empty());
}

// The dialogs' folder, mask and seconds of an earlier run stay with the
// choices when another choice is stored.
TEST_F(ChoicesTest, TheDialogsChoicesOfAnEarlierRunAreKept) {
    TChoices Stored;
    Stored.Folder = "/home/ann/src";
    Stored.Mask = "*.c;*.h";
    Stored.MeasureSeconds = 45;
    Settings.Stored = Stored;
    TWindow W(*this);
    EXPECT_EQ(W.Form.Choices(), Stored);
    W.Form.btnEta.Click();
    ASSERT_EQ(Settings.Saved.size(), 1u);
    // The expected value differs from the earlier run in this one field. A save writes the whole
    // set, so the window has to carry along the choices it does not change itself.
    Stored.ShortEta = true;
    EXPECT_EQ(Settings.Saved[0], Stored);
}

TEST_F(ChoicesTest, AWindowWithoutStoreOrClockKeepsTheStartUpBehaviour) {
    TEstimatorServices Services{Boxes, Measure, Locale, Host};
    TEstimatorForm F(Services);
    F.chkDecimalUnits.UserClick();
    F.btnEta.Click();
    Estimate(F, "450", "MB", "512", "Kbps");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "");
    // Without a store the first window's two changes are kept nowhere else, so another window on
    // the same services begins with the defaults.
    TEstimatorForm Next(Services);
    EXPECT_EQ(Next.Choices(), TChoices{});
}

} // namespace
} // namespace zovorad
