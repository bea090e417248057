// The arithmetic of bench/eta_accuracy.sh on the records that it writes: a
// case's median over its runs (steady ones first), the table of estimates
// against actual times with its closing lines, the host's disturbance and
// the calibration's fits of the ways' numbers.
//
// The records, one a line, tab-separated; the profile is the link's name
// ("20mbit 10ms"), the case its data set and way:
//   case PROFILE SET WAY FILES BYTES ESTIMATE ROUNDS DATA SLOW_START
//        ROUND_TRIP RATE FRAMING
//   run  PROFILE SET WAY SECONDS STALLED SHAPED
// ESTIMATE, DATA and SLOW_START are the estimate's seconds, ROUND_TRIP and
// RATE (bytes per second) the link as measured, FRAMING the way's framing
// bytes per file; ROUNDS the runs that its median counts. A run line
// follows its case line: its SECONDS, the share of its time that the host
// took the processors away (STALLED, percent) and the bytes that crossed
// the shaped link (SHAPED). Numbers keep their text for the table's list
// of runs.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace zovorad::bench {

struct TEtaRun {
    std::string SecondsText;
    double Seconds = 0;
    std::string StalledText;
    double StalledPercent = 0;
    std::uint64_t ShapedBytes = 0;
};

struct TEtaCase {
    std::string Profile;
    std::string DataSet;
    std::string Way;
    std::uint64_t Files = 0;
    std::uint64_t Bytes = 0;
    double Estimate = 0;
    int Rounds = 0;
    double Data = 0;
    double SlowStart = 0;
    double RoundTrip = 0;
    double Rate = 0;
    double Framing = 0;
    std::vector<TEtaRun> Runs; // in the order they ran

    std::string Name() const { return Profile + " " + DataSet + " " + Way; }
};

// Reads records; Source names them in messages. Throws std::runtime_error
// naming the line for an empty or malformed line, a run of no case before
// it, a case named twice or without runs, and for records without a case.
std::vector<TEtaCase> ReadEtaRecords(std::istream& In, const std::string& Source);

// The middle value of the sorted values, the mean of the two middle ones
// for an even count. Throws std::invalid_argument for none.
double Median(std::vector<double> Values);

// A run is unsteady when the host took more than StallLimit percent of its
// time.
bool IsUnsteady(const TEtaRun& Run, double StallLimit);
int SteadyRuns(const TEtaCase& Case, double StallLimit);

// The seconds that a case's median takes: its steady runs, then, if they
// are fewer than its rounds, its least disturbed others to make up the count.
std::vector<double> CountedSeconds(const TEtaCase& Case, double StallLimit);
// The median of those: the case's actual time.
double ActualSeconds(const TEtaCase& Case, double StallLimit);

// The cases of a profile with fewer steady runs than rounds, "SET:WAY" each.
std::vector<std::string> CasesShortOfSteadyRuns(const std::vector<TEtaCase>& Cases,
                                                const std::string& Profile, double StallLimit);

// The line of a case as the run prints it when its profile is done:
// estimate, actual time, every run (an unsteady one with its share,
// "12.0479*4.77%") and the bytes on the link in its last run.
std::string CaseLine(const TEtaCase& Case, double StallLimit);

// How much the host disturbed the run: the unsteady transfers of all, the
// extra rounds, and a line per case left with too few steady runs.
// StallLimitText is the limit as given.
std::string HostLines(const std::vector<TEtaCase>& Cases, const std::string& StallLimitText,
                      double StallLimit);

// The table of estimates, actual times and errors, a blank line, then a
// closing line per profile and one for all: "profile 20mbit 10ms: 9 of 10
// within 5 %, median 1.2 %, worst 6.3 %" (median and worst of the absolute
// errors).
std::string SummaryTable(const std::vector<TEtaCase>& Cases, double StallLimit);

// One way's numbers fitted from its calibration cases, each estimated
// with none of the way's own numbers: one file of 200 KB and one of 25 MB
// on the fast link, many files on their link, and optionally the one file
// again on the slow link (5 Mbit/s). See docs/DEVELOPING.md, "How exact the ETA is".
struct TWayFit {
    std::string Way;
    double SetupSeconds = 0;
    double PerFileSeconds = 0;
    double FramingBytes = 0;
    double PerByteSeconds = 0;
    // A stream's data time per file of its many files.
    std::optional<double> DataPerFileSeconds;
    // From the slow link: its set-up, round trip, the round trips that the
    // set-up waits for and the set-up without them.
    struct TSlow {
        double SetupSeconds = 0;
        double RoundTrip = 0;
        double RoundTrips = 0;
        double FixedSetupSeconds = 0;
    };
    std::optional<TSlow> Slow;
};

// Throws std::runtime_error for a way without its one file, large file or
// many files on the fast links.
std::vector<TWayFit> FitWays(const std::vector<TEtaCase>& Cases, double StallLimit);

// The fits as lines ("calibrated tar            set-up 0.014 s, ..."),
// sorted.
std::string CalibrationLines(const std::vector<TEtaCase>& Cases, double StallLimit);

} // namespace zovorad::bench
