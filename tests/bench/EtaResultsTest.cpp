// The ETA benchmark's figures from its records: medians, the choice of runs
// that a case's median takes, the fits of the calibration on records made
// from known numbers, the texts of the table and its closing lines, and
// records that cannot be read.
#include "bench/EtaResults.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad::bench {
namespace {

// The second argument is the name that the reader puts before its messages, which is why the
// expected errors below begin with "records:".
std::vector<TEtaCase> Records(const std::string& Text) {
    std::istringstream In(Text);
    return ReadEtaRecords(In, "records");
}

// A case line's text: the numbers the table shows, the rest plausible.
std::string CaseRecord(const std::string& Profile, const std::string& Set, const std::string& Way,
                       const std::string& Files, const std::string& Estimate, int Rounds = 3) {
    // Field by field: files, bytes, estimate, rounds, then the seconds of the data and of the slow
    // start, the round trip, the link's rate and the framing per file. CalibrationRecords writes
    // the same thirteen fields with computed values.
    return "case\t" + Profile + "\t" + Set + "\t" + Way + "\t" + Files + "\t200000\t" + Estimate +
           "\t" + std::to_string(Rounds) + "\t0.1\t0.01\t0.002\t2500000\t512\n";
}

// A run belongs to the case with the same profile, set and way, and must come after it in the
// text. The default share of 0.10 % is steady under the 2 % limit used throughout; the numbers are
// passed as text so that tests control the digits that are read.
std::string RunRecord(const std::string& Profile, const std::string& Set, const std::string& Way,
                      const std::string& Seconds, const std::string& Stalled = "0.10",
                      const std::string& Shaped = "212000") {
    return "run\t" + Profile + "\t" + Set + "\t" + Way + "\t" + Seconds + "\t" + Stalled + "\t" +
           Shaped + "\n";
}

// The values are given unsorted on purpose. An even count takes the mean of the middle two: 4, 1,
// 3, 2 gives (2 + 3) / 2 = 2.5. An empty list has no median and must throw.
TEST(EtaResults, Median) {
    struct TCase {
        std::vector<double> Values;
        double Expected;
    };
    const std::vector<TCase> Cases = {
        {{4}, 4},          {{3, 1, 2}, 2}, {{9, 1, 5, 7, 3}, 5}, {{4, 1, 3, 2}, 2.5},
        {{2, 2, 1, 9}, 2}, {{-1, 1}, 0},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(Median(C.Values), C.Expected) << ::testing::PrintToString(C.Values);
    }
    EXPECT_THROW(Median({}), std::invalid_argument);
}

// Runs as "SECONDS/STALLED" in the order they ran; the limit is 2 %.
TEST(EtaResults, SteadyRunsFirstThenLeastDisturbed) {
    struct TCase {
        const char* Name;
        // How many runs the median wants, written into the case record; it is independent of the
        // number of runs listed, which may be larger or smaller.
        int Rounds;
        std::vector<std::pair<std::string, std::string>> Runs;
        // Order matters in this comparison: steady runs as they ran, then the fillers by rising
        // stalled share, and by rising seconds where shares are equal.
        std::vector<double> Counted;
        double Actual;
    };
    // In the case with too few steady runs, only 1.0 s is within the limit. The shares 2.5 and 4.0
    // fill the count of three, 6.1 is left out, and the median of 1.0, 3.0 and 4.0 is 3.0. With
    // fewer runs than rounds, as in "none steady", all the runs there are count.
    const std::vector<TCase> Cases = {
        {"all steady", 3, {{"1.3", "0.5"}, {"1.1", "0"}, {"1.2", "1.9"}}, {1.3, 1.1, 1.2}, 1.2},
        {"a share at the limit is steady", 1, {{"1.5", "2.00"}}, {1.5}, 1.5},
        {"an unsteady run replaced by an extra steady one",
         3,
         {{"1.0", "0"}, {"9.0", "7.5"}, {"1.2", "0"}, {"1.1", "0.2"}},
         {1.0, 1.2, 1.1},
         1.1},
        {"too few steady: the least disturbed make up the count",
         3,
         {{"1.0", "0"}, {"5.0", "6.1"}, {"3.0", "2.5"}, {"4.0", "4.0"}},
         {1.0, 3.0, 4.0},
         3.0},
        {"equal shares: the shorter run first",
         2,
         {{"7.0", "3.00"}, {"6.0", "3.00"}, {"8.0", "9.00"}},
         {6.0, 7.0},
         6.5},
        {"none steady", 3, {{"2.0", "3"}, {"4.0", "5"}}, {2.0, 4.0}, 3.0},
        {"even count: six significant digits of the mean",
         2,
         {{"0.1703", "0"}, {"0.1687", "0"}},
         {0.1703, 0.1687},
         0.1695},
    };
    for (const TCase& C : Cases) {
        // The case record has to open the text, since a run before its case is rejected.
        std::string Text = CaseRecord("20mbit 10ms", "200kb", "tar", "1", "1.0", C.Rounds);
        for (const auto& [Seconds, Stalled] : C.Runs) {
            Text += RunRecord("20mbit 10ms", "200kb", "tar", Seconds, Stalled);
        }
        const TEtaCase Case = Records(Text).at(0);
        EXPECT_EQ(CountedSeconds(Case, 2), C.Counted) << C.Name;
        // Compared exactly, without a tolerance: the rounding to six significant digits makes the
        // mean of 0.1703 and 0.1687 equal to the literal 0.1695.
        EXPECT_EQ(ActualSeconds(Case, 2), C.Actual) << C.Name;
    }
}

// The runs are interleaved as a real session would write them, so each case has to collect its
// own. 25mb:rsync loses one of its four runs and still has three steady ones; 4kx2000:tar has five
// runs, of which only two are steady.
TEST(EtaResults, CasesShortOfSteadyRunsAndTheHostLines) {
    const std::string A = "100mbit 1ms";
    const std::string B = "5mbit 40ms";
    // Link A: three rounds, then extra rounds for 25mb:rsync and 4kx2000:tar,
    // and another for 4kx2000:tar; link B: none.
    const std::vector<TEtaCase> Cases = Records(
        CaseRecord(A, "25mb", "rsync", "1", "2.0") +
        CaseRecord(A, "4kx2000", "tar", "2000", "1.0") + CaseRecord(A, "200kb", "tar", "1", "0.1") +
        CaseRecord(B, "200kb", "tar", "1", "0.5") + RunRecord(A, "25mb", "rsync", "2.1", "2.5") +
        RunRecord(A, "4kx2000", "tar", "1.1", "3") + RunRecord(A, "200kb", "tar", "0.1") +
        RunRecord(B, "200kb", "tar", "0.5") + RunRecord(A, "25mb", "rsync", "2.1") +
        RunRecord(A, "4kx2000", "tar", "1.1", "4") + RunRecord(A, "200kb", "tar", "0.1", "2.00") +
        RunRecord(B, "200kb", "tar", "0.5") + RunRecord(A, "25mb", "rsync", "2.1") +
        RunRecord(A, "4kx2000", "tar", "1.1") + RunRecord(A, "200kb", "tar", "0.1") +
        RunRecord(B, "200kb", "tar", "0.5") + RunRecord(A, "25mb", "rsync", "2.1") +
        RunRecord(A, "4kx2000", "tar", "1.1", "5") + RunRecord(A, "4kx2000", "tar", "1.1"));

    // A case is named as set:way, without its profile, because the profile is the argument that
    // selects the link.
    EXPECT_EQ(CasesShortOfSteadyRuns(Cases, A, 2), std::vector<std::string>{"4kx2000:tar"});
    EXPECT_EQ(CasesShortOfSteadyRuns(Cases, B, 2), std::vector<std::string>{});
    // With the limit at 10 % the shares of 3, 4 and 5 % pass as steady, so no case is short.
    EXPECT_EQ(CasesShortOfSteadyRuns(Cases, A, 10), std::vector<std::string>{});
    // Twelve transfers belong to the three rounds of four cases and three more were added, 15 in
    // all. The unsteady ones have the shares 2.5, 3, 4 and 5; the run at exactly 2.00 is not among
    // them. The extra rounds are the most that a case ran beyond its three: 5 - 3 = 2.
    EXPECT_EQ(HostLines(Cases, "2", 2),
              "host: 4 of 15 transfers lost more than 2 % of their time to the host (unsteady); "
              "2 extra rounds\n"
              "  too few steady runs: 100mbit 1ms 4kx2000 tar: 2 of 3 runs steady\n");
    // Runs over the limit carry their share after an asterisk, steady ones only their seconds.
    EXPECT_EQ(CaseLine(Cases[1], 2),
              "  4kx2000     tar            estimate    1.000 s, actual    1.100 s "
              "(1.1*3% 1.1*4% 1.1 1.1*5% 1.1), 212000 bytes on the link\n");
}

// Every case has a single run, which is therefore its actual time, and the error is the estimate's
// deviation from it: 8 s against 10 s is -20.0 %.
TEST(EtaResults, SummaryTableAndClosingLines) {
    const std::string A = "100mbit 1ms";
    const std::string B = "20mbit 10ms";
    // Errors: A +5.0 (within), -20.0, +2.0; B -5.1, +1.0 (an even count).
    const std::vector<TEtaCase> Cases = Records(
        CaseRecord(A, "200kb", "rsync", "1", "10.5") +
        CaseRecord(A, "4kx2000", "tar", "2000", "8") +
        CaseRecord(A, "25mb", "http-kept", "1", "2.04") +
        CaseRecord(B, "200kb", "rsync", "1", "9.49") +
        CaseRecord(B, "4kx500", "http-kept", "500", "20.2") + RunRecord(A, "200kb", "rsync", "10") +
        RunRecord(A, "4kx2000", "tar", "10") + RunRecord(A, "25mb", "http-kept", "2") +
        RunRecord(B, "200kb", "rsync", "10") + RunRecord(B, "4kx500", "http-kept", "20"));
    // The rows keep the sign of the error, the closing lines use its size: link A has 2.0, 5.0 and
    // 20.0, so the median is 5.0. An error of exactly 5 % counts as within. The last line takes
    // the median over all five cases (1.0, 2.0, 5.0, 5.1, 20.0), not over the two profiles'
    // medians.
    EXPECT_EQ(
        SummaryTable(Cases, 2),
        "profile      data set    way             files      bytes   estimate     actual  error %\n"
        "100mbit 1ms  200kb       rsync               1     200000    10.500s    10.000s     +5.0\n"
        "100mbit 1ms  4kx2000     tar              2000     200000     8.000s    10.000s    -20.0\n"
        "100mbit 1ms  25mb        http-kept           1     200000     2.040s     2.000s     +2.0\n"
        "20mbit 10ms  200kb       rsync               1     200000     9.490s    10.000s     -5.1\n"
        "20mbit 10ms  4kx500      http-kept         500     200000    20.200s    20.000s     +1.0\n"
        "\n"
        "profile 100mbit 1ms: 2 of 3 within 5 %, median 5.0 %, worst 20.0 %\n"
        "profile 20mbit 10ms: 1 of 2 within 5 %, median 3.0 %, worst 5.1 %\n"
        "all: 3 of 5 within 5 %, median 5.0 %, worst 20.0 %\n");
}

// The calibration's records made from a way's true numbers: each case's
// actual time is its estimate (made with none of the way's own numbers)
// plus the set-up with its round trips, the work on every byte that
// crosses, and for many files their time and framing.
struct TTruth {
    const char* Way;
    // The set-up on a link is FixedSetup + RoundTrips * its round trip; for tar at 2.1 ms that is
    // 0.014 + 1.5 * 0.0021 = 0.01715 s.
    double FixedSetup;   // s
    double RoundTrips;   // of the set-up
    double PerFile;      // s
    double PerByte;      // s
    // May be negative: -1 stands for 511 bytes a file where the estimate assumes 512.
    double ExtraFraming; // bytes a file beyond the estimate's framing
    // Whether a case on the 5mbit link is written too; without one the fit is expected to leave
    // Slow empty.
    bool SlowLink;
};

// Rate is in payload bytes per second and RoundTrip in seconds, so Bytes / Rate is the time of the
// data alone.
struct TLink {
    const char* Profile;
    double Rate;
    double RoundTrip;
};

// Computes each case forwards from the known numbers, so that a fit of the records has to arrive
// at the same numbers again.
std::string CalibrationRecords(const TTruth& T) {
    // True for the ways whose name begins with "http". They fetch file by file: the estimate has a
    // round trip for each file, and the time per file comes on top of the data instead of
    // alongside it.
    const bool Http = std::string(T.Way).rfind("http", 0) == 0;
    const double Framing = 512;
    const TLink Fast{"100mbit 1ms", 11.8e6, 0.0021};
    const TLink Slow{"5mbit 40ms", 0.59e6, 0.0805};
    const TLink Fastest{"1000mbit 1ms", 30e6, 0.0023};
    std::string Text;
    std::string Runs;
    const auto Add = [&](const TLink& L, const char* Set, double Files, double Bytes) {
        const double Data = Bytes / L.Rate;
        const double SlowStart = 0.004;
        // Holds only what the estimate is supposed to know. Whatever Actual adds beyond it is what
        // the calibration has to find.
        const double Estimate = Data + SlowStart + (Http ? Files * L.RoundTrip : 0);
        // The bytes on the link as payload: the data's, plus the framing
        // beyond the estimate's for every file, plus a constant.
        const double Wire = Data * L.Rate + Files * T.ExtraFraming + 3000;
        // The work per byte also covers the framing where there are many files; for a single file
        // only its data counts.
        const double Work =
            T.PerByte * (Bytes + (Files > 1 ? Files * (Framing + T.ExtraFraming) : 0));
        // Many files of a stream: their time runs alongside the data.
        const double Base = Files > 1 && !Http ? SlowStart : Estimate;
        // For tar with 2000 files on the fastest link: 0.004 slow start + 0.014 + 1.5 * 0.0023
        // set-up + 2000 * 0.00017 for the files = 0.36145 s. The 0.273 s of the data are not
        // added, because they pass during the files' time.
        const double Actual =
            Base + T.FixedSetup + T.RoundTrips * L.RoundTrip + Work +
            (Files > 1 ? Files * T.PerFile + (Http ? Files * T.ExtraFraming / L.Rate : 0) : 0);
        char Line[512];
        // Seventeen significant digits bring a double back unchanged when it is read; fewer would
        // use up the narrow tolerances of the recovery test.
        std::snprintf(Line, sizeof Line,
                      "case\t%s\t%s\t%s\t%.0f\t%.0f\t%.17g\t1\t%.17g\t%.17g\t%.17g\t%.17g\t%.0f\n",
                      L.Profile, Set, T.Way, Files, Bytes, Estimate, Data, SlowStart, L.RoundTrip,
                      L.Rate, Framing);
        Text += Line;
        // Shaped bytes are the payload scaled by 1538 / 1448 and rounded to a whole number. The
        // constant 3000 within Wire is the same for every case and must not show up in the fitted
        // framing.
        std::snprintf(Line, sizeof Line, "run\t%s\t%s\t%s\t%.17g\t0.00\t%.0f\n", L.Profile, Set,
                      T.Way, Actual, Wire * 1538 / 1448);
        Runs += Line;
    };
    Add(Fast, "200kb", 1, 200000);
    Add(Fast, "25mb", 1, 25000000);
    // A stream's time per file shows only where it exceeds the data's. On the fastest link 4096
    // bytes take 0.137 ms, less than tar's 0.17 ms; at 11.8e6 bytes per second they would take
    // 0.347 ms and hide it.
    Add(Http ? Fast : Fastest, "4kx2000", 2000, 8192000);
    if (T.SlowLink) {
        Add(Slow, "200kb", 1, 200000);
    }
    // All cases stand before all runs, so each run finds its case already read.
    return Text + Runs;
}

TEST(EtaResults, CalibrationRecoversTheNumbersItWasMadeFrom) {
    // The set mixes streams and http ways, framing above, at and below the estimate's, work per
    // byte of zero and more, and one way without a slow link.
    const std::vector<TTruth> Truths = {
        {"tar", 0.014, 1.5, 0.17e-3, 0, 0, true},
        {"rsync-ssh", 0.284, 18.1, 0.15e-3, 2e-9, 40, true},
        {"http-kept", 0.022, 1, 0.05e-3, 0.5e-9, -1, true},
        {"http-per-file", 0.03, 0, 0.13e-3, 0, 11, false},
    };
    for (const TTruth& T : Truths) {
        const std::vector<TWayFit> Fits = FitWays(Records(CalibrationRecords(T)), 2);
        ASSERT_EQ(Fits.size(), 1u) << T.Way;
        const TWayFit& F = Fits[0];
        // Repeats the round trip of the link Fast in CalibrationRecords, as 0.0805 below repeats
        // that of Slow; a change there has to be made here as well.
        const double FastRoundTrip = 0.0021;
        EXPECT_EQ(F.Way, T.Way);
        EXPECT_NEAR(F.PerByteSeconds, T.PerByte, 1e-15) << T.Way;
        EXPECT_NEAR(F.SetupSeconds, T.FixedSetup + T.RoundTrips * FastRoundTrip, 1e-9) << T.Way;
        EXPECT_NEAR(F.PerFileSeconds, T.PerFile, 1e-9) << T.Way;
        // (the shaped bytes are whole: a thousandth of a byte a file)
        EXPECT_NEAR(F.FramingBytes, 512 + T.ExtraFraming, 1e-3) << T.Way;
        ASSERT_EQ(F.Slow.has_value(), T.SlowLink) << T.Way;
        if (F.Slow) {
            // Two set-ups at different round trips determine both parts. For tar, (0.13475 -
            // 0.01715) / (0.0805 - 0.0021) = 1.5 round trips, which leaves 0.014 s fixed.
            EXPECT_NEAR(F.Slow->RoundTrips, T.RoundTrips, 1e-6) << T.Way;
            EXPECT_NEAR(F.Slow->FixedSetupSeconds, T.FixedSetup, 1e-9) << T.Way;
            EXPECT_NEAR(F.Slow->SetupSeconds, T.FixedSetup + T.RoundTrips * 0.0805, 1e-9);
        }
        // Only a stream has the data's own time per file as a lower bound worth reporting; for the
        // http ways it is absent.
        EXPECT_EQ(F.DataPerFileSeconds.has_value(), std::string(T.Way).rfind("http", 0) != 0);
    }
}

TEST(EtaResults, CalibrationLines) {
    // The fixed set-up of 0.0142 s gives 0.0142 + 1.5 * 0.0021 = 0.01735 s on the fast link and
    // 0.0142 + 1.5 * 0.0805 = 0.13495 s on the slow one, printed as 0.017 and 0.135.
    const std::string Records0 = CalibrationRecords({"tar", 0.0142, 1.5, 0.17e-3, 1e-9, 0, true});
    EXPECT_EQ(CalibrationLines(Records(Records0), 2),
              "calibrated tar            set-up 0.017 s, per file 0.170 ms, framing 512 bytes a "
              "file (the data alone: 0.137 ms a file)\n"
              "calibrated tar            set-up 0.135 s at a 80.5 ms round trip: 1.5 round "
              "trips, and 0.014 s\n"
              "calibrated tar            work per byte 1.0 ns\n");
    // A way without its large file cannot be fitted.
    std::string NoLargeFile;
    std::istringstream Lines(Records0);
    for (std::string Line; std::getline(Lines, Line);) {
        // Drops the run along with its case, since both have the set as a field of its own. A run
        // left behind would fail in the reader, before the fit is reached.
        if (Line.find("\t25mb\t") == std::string::npos) {
            NoLargeFile += Line + "\n";
        }
    }
    try {
        CalibrationLines(Records(NoLargeFile), 2);
        // Reached only when nothing was thrown; ADD_FAILURE records the failure without throwing,
        // so the handler below does not catch it.
        ADD_FAILURE() << "fitted without the large file";
    } catch (const std::runtime_error& E) {
        EXPECT_STREQ(E.what(), "calibration: the way tar has no case of one file of 25 MB (25mb) "
                               "on the fast links");
    }
}

TEST(EtaResults, RecordsThatCannotBeRead) {
    const std::string Case = CaseRecord("20mbit 10ms", "200kb", "tar", "1", "1.0");
    const std::string Run = RunRecord("20mbit 10ms", "200kb", "tar", "1.2");
    struct TCase {
        std::string Text;
        std::string Message;
    };
    // Errors of a single line give its number; those known only at the end of the text, no cases
    // at all or a case without runs, give just the name. Each entry breaks one rule, so the
    // message expected does not depend on which check runs first.
    const std::vector<TCase> Cases = {
        {"", "records: no case records"},
        {Case, "records: the case 20mbit 10ms 200kb tar has no runs"},
        {Case + "\n" + Run, "records:2: empty line"},
        {Case + "row\tx\n", "records:2: a record is \"case\" or \"run\", not \"row\""},
        {Case + "run\t20mbit 10ms\t200kb\ttar\t1.2\t0.1\n",
         "records:2: a run record has 7 tab-separated fields, this one 6"},
        {Case + "run\t20mbit 10ms\t200kb\ttar\t1,2\t0.1\t100\n",
         "records:2: field 5 (seconds) is not a number: \"1,2\""},
        {Case + "run\t20mbit 10ms\t200kb\ttar\t0\t0.1\t100\n",
         "records:2: field 5 (seconds) is not above zero"},
        {Case + "run\t20mbit 10ms\t200kb\ttar\t1.2\t\t100\n",
         "records:2: field 6 (stalled %) is empty"},
        {Case + "run\t20mbit 10ms\t200kb\ttar\t1.2\t0.1\t-100\n",
         "records:2: field 7 (shaped bytes) is not a whole number: \"-100\""},
        {Run + Case,
         "records:1: a run of 20mbit 10ms 200kb tar, which no case record before it names"},
        {Case + Case + Run, "records:2: the case 20mbit 10ms 200kb tar again"},
        {CaseRecord("20mbit 10ms", "200kb", "tar", "1", "1.0", 0) + Run,
         "records:1: field 8 (rounds) is not from 1 to 1000"},
    };
    // The whole message is compared, so a change of wording in the reader has to be repeated in
    // the table. An exception of a type other than std::runtime_error is not caught here and fails
    // the test.
    for (const TCase& C : Cases) {
        try {
            Records(C.Text);
            ADD_FAILURE() << "read: " << C.Text;
        } catch (const std::runtime_error& E) {
            EXPECT_EQ(E.what(), C.Message);
        }
    }
}

} // namespace
} // namespace zovorad::bench
