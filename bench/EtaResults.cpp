/*
 * Reads the tab-separated records of measured transfers and turns them into report texts and
 * fitted numbers for each way of transfer. ReadEtaRecords checks the input and returns cases that
 * each hold at least one run; the other functions take those cases and rely on its checks. A stall
 * limit, passed along to nearly all of them, parts steady runs from unsteady ones. CountedSeconds
 * picks the runs that count, ActualSeconds makes one time of them, and the tables and FitWays
 * compare that time with the estimate. Malformed records end in an exception that names the source
 * and the line.
 */
#include "bench/EtaResults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

namespace zovorad::bench {
namespace {

// The attribute has the compiler check the arguments against the pattern, as it does for printf.
__attribute__((format(printf, 1, 2))) std::string Format(const char* Pattern, ...) {
    va_list Args;
    va_start(Args, Pattern);
    va_list Again;
    // The first vsnprintf, which only measures, uses up Args; the second one needs a list of its
    // own to write the text.
    va_copy(Again, Args);
    const int Length = std::vsnprintf(nullptr, 0, Pattern, Args);
    va_end(Args);
    // One character more than the text, for the terminating zero that vsnprintf writes; the resize
    // below takes it off again. A negative length, which reports a failure, counts as 0 and gives
    // an empty text.
    std::string Text(static_cast<std::size_t>(std::max(Length, 0)) + 1, '\0');
    std::vsnprintf(Text.data(), Text.size(), Pattern, Again);
    va_end(Again);
    Text.resize(Text.size() - 1);
    return Text;
}

std::vector<std::string> SplitTabs(const std::string& Line) {
    std::vector<std::string> Fields;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Tab = Line.find('\t', Start);
        // Without a further tab the count is huge and substr stops at the end of the line. Empty
        // fields are kept: "a", two tabs and "b" give three fields, so the positions stay right
        // and a missing value is noticed.
        Fields.push_back(Line.substr(Start, Tab - Start));
        if (Tab == std::string::npos) {
            return Fields;
        }
        Start = Tab + 1;
    }
}

// One line's fields, read by name, with the line's place in messages.
class TFields {
public:
    TFields(std::vector<std::string> Fields, std::string Where)
        : FFields(std::move(Fields)), FWhere(std::move(Where)) {}

    // Being noreturn, it lets callers go on after a failed check without an else branch, as
    // ReadEtaRecords does before it uses Found.
    [[noreturn]] void Fail(const std::string& What) const {
        throw std::runtime_error(FWhere + ": " + What);
    }
    const std::string& Text(std::size_t I, const char* Name) const {
        if (FFields[I].empty()) {
            Fail(Format("field %zu (%s) is empty", I + 1, Name));
        }
        return FFields[I];
    }
    double Number(std::size_t I, const char* Name) const {
        const std::string& Field = Text(I, Name);
        char* End = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure of this field.
        errno = 0;
        const double Value = std::strtod(Field.c_str(), &End);
        // Refuses text after the number, values out of range, and "inf" and "nan", which strtod
        // itself accepts.
        if (*End != '\0' || errno != 0 || !std::isfinite(Value)) {
            Fail(Format("field %zu (%s) is not a number: \"%s\"", I + 1, Name, Field.c_str()));
        }
        return Value;
    }
    std::uint64_t Count(std::size_t I, const char* Name) const {
        const std::string& Field = Text(I, Name);
        // Digits only, because stoull would take "-1" and wrap it to a huge number. Nineteen
        // digits are at most 9999999999999999999, below 2^64, so the conversion cannot overflow.
        if (Field.find_first_not_of("0123456789") != std::string::npos || Field.size() > 19) {
            Fail(
                Format("field %zu (%s) is not a whole number: \"%s\"", I + 1, Name, Field.c_str()));
        }
        return std::stoull(Field);
    }

private:
    std::vector<std::string> FFields;
    std::string FWhere;
};

// Both counts include the first field, the kind of record. A new field has to be counted here and
// read by its position in ReadEtaRecords.
constexpr std::size_t CaseFields = 13;
constexpr std::size_t RunFields = 7;

// The profile of the slow link, whose one file gives the round trips of the
// set-up.
bool IsSlowLink(const std::string& Profile) {
    // Looks at the start of the name only, so "25mbit" does not match.
    return Profile.rfind("5mbit", 0) == 0;
}

double Absolute(double X) {
    return X < 0 ? -X : X;
}

// "profile 20mbit 10ms: 9 of 10 within 5 %, median 1.2 %, worst 6.3 %".
std::string ErrorLine(const std::string& Label, const std::vector<double>& Errors) {
    int Within = 0;
    double Worst = 0;
    for (const double E : Errors) {
        Within += E <= 5 ? 1 : 0;
        Worst = std::max(Worst, E);
    }
    return Format("%s: %d of %zu within 5 %%, median %.1f %%, worst %.1f %%\n", Label.c_str(),
                  Within, Errors.size(), Median(Errors), Worst);
}

} // namespace

// Reads one record a line. A case has to come before its runs, which find it by profile, data set
// and way together. The first bad line ends the reading with an exception, so a caller gets all
// the cases or none.
std::vector<TEtaCase> ReadEtaRecords(std::istream& In, const std::string& Source) {
    std::vector<TEtaCase> Cases;
    // Holds positions in Cases rather than pointers, which would dangle when the vector grows.
    std::map<std::string, std::size_t> ByName;
    std::string Line;
    for (int Number = 1; std::getline(In, Line); ++Number) {
        const std::string Where = Source + ":" + std::to_string(Number);
        if (Line.empty()) {
            throw std::runtime_error(Where + ": empty line");
        }
        const std::vector<std::string> Raw = SplitTabs(Line);
        const TFields Fields(Raw, Where);
        const std::string& Kind = Raw[0];
        // 0 stands for an unknown kind, which is reported before the number of fields is looked
        // at.
        const std::size_t Want = Kind == "case" ? CaseFields : Kind == "run" ? RunFields : 0;
        if (Want == 0) {
            Fields.Fail("a record is \"case\" or \"run\", not \"" + Kind + "\"");
        }
        // Has to come before the reads below, which take the fields by position without a check.
        if (Raw.size() != Want) {
            Fields.Fail(Format("a %s record has %zu tab-separated fields, this one %zu",
                               Kind.c_str(), Want, Raw.size()));
        }
        const std::string Name = Fields.Text(1, "profile") + " " + Fields.Text(2, "data set") +
                                 " " + Fields.Text(3, "way");
        if (Kind == "case") {
            TEtaCase C;
            C.Profile = Raw[1];
            C.DataSet = Raw[2];
            C.Way = Raw[3];
            C.Files = Fields.Count(4, "files");
            C.Bytes = Fields.Count(5, "bytes");
            C.Estimate = Fields.Number(6, "estimate");
            const std::uint64_t Rounds = Fields.Count(7, "rounds");
            // Checked while still 64 bits wide, so the cast to int cannot cut it. At least one
            // round also means that CountedSeconds takes at least one run.
            if (Rounds < 1 || Rounds > 1000) {
                Fields.Fail("field 8 (rounds) is not from 1 to 1000");
            }
            C.Rounds = static_cast<int>(Rounds);
            C.Data = Fields.Number(8, "data");
            C.SlowStart = Fields.Number(9, "slow start");
            C.RoundTrip = Fields.Number(10, "round trip");
            C.Rate = Fields.Number(11, "rate");
            C.Framing = Fields.Number(12, "framing");
            // Cases.size() is the position the case gets from the push_back below. emplace leaves
            // an existing name alone and returns false, which shows the duplicate.
            if (!ByName.emplace(Name, Cases.size()).second) {
                Fields.Fail("the case " + Name + " again");
            }
            Cases.push_back(std::move(C));
        } else {
            const auto Found = ByName.find(Name);
            if (Found == ByName.end()) {
                Fields.Fail("a run of " + Name + ", which no case record before it names");
            }
            TEtaRun Run;
            // The text is kept beside the number so that CaseLine shows the time with the digits
            // it was recorded with.
            Run.SecondsText = Raw[4];
            Run.Seconds = Fields.Number(4, "seconds");
            // SummaryTable divides by a time made of these, so zero must not get through.
            if (!(Run.Seconds > 0)) {
                Fields.Fail("field 5 (seconds) is not above zero");
            }
            Run.StalledText = Raw[5];
            Run.StalledPercent = Fields.Number(5, "stalled %");
            Run.ShapedBytes = Fields.Count(6, "shaped bytes");
            Cases[Found->second].Runs.push_back(std::move(Run));
        }
    }
    if (Cases.empty()) {
        throw std::runtime_error(Source + ": no case records");
    }
    // Can be checked only after the last line, since the runs of a case may come anywhere after
    // it. Median and the uses of Runs.back() depend on it.
    for (const TEtaCase& C : Cases) {
        if (C.Runs.empty()) {
            throw std::runtime_error(Source + ": the case " + C.Name() + " has no runs");
        }
    }
    return Cases;
}

// Takes the values by copy, because it sorts them. With an even count it is the mean of the middle
// two: 1, 2, 3 and 10 give 2.5.
double Median(std::vector<double> Values) {
    if (Values.empty()) {
        throw std::invalid_argument("the median of no values");
    }
    std::sort(Values.begin(), Values.end());
    const std::size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

bool IsUnsteady(const TEtaRun& Run, double StallLimit) {
    // A run exactly at the limit is still steady.
    return Run.StalledPercent > StallLimit;
}

int SteadyRuns(const TEtaCase& Case, double StallLimit) {
    return static_cast<int>(
        std::count_if(Case.Runs.begin(), Case.Runs.end(),
                      [&](const TEtaRun& R) { return !IsUnsteady(R, StallLimit); }));
}

// Takes every steady run, even more than Rounds, and fills up with unsteady ones only while there
// are fewer than Rounds. With Rounds 3, a limit of 2 % and runs of 10 s at 0 %, 12 s at 5 %, 11 s
// at 3 % and 15 s at 9 %, it takes 10, 11 and 12.
std::vector<double> CountedSeconds(const TEtaCase& Case, double StallLimit) {
    std::vector<double> Counted;
    std::vector<const TEtaRun*> Others;
    for (const TEtaRun& R : Case.Runs) {
        if (IsUnsteady(R, StallLimit)) {
            Others.push_back(&R);
        } else {
            Counted.push_back(R.Seconds);
        }
    }
    std::stable_sort(Others.begin(), Others.end(), [](const TEtaRun* A, const TEtaRun* B) {
        // The least stalled run comes first and, between equals, the shorter one.
        return A->StalledPercent != B->StalledPercent ? A->StalledPercent < B->StalledPercent
                                                      : A->Seconds < B->Seconds;
    });
    for (const TEtaRun* R : Others) {
        if (Counted.size() >= static_cast<std::size_t>(Case.Rounds)) {
            break;
        }
        Counted.push_back(R->Seconds);
    }
    return Counted;
}

// The median of the counted runs. An odd count gives a measured time unchanged; an even one gives
// a rounded mean, so 123.4567 and 123.4569 become 123.457.
double ActualSeconds(const TEtaCase& Case, double StallLimit) {
    const std::vector<double> Counted = CountedSeconds(Case, StallLimit);
    const double Middle = Median(Counted);
    if (Counted.size() % 2 != 0) {
        return Middle;
    }
    // The mean of two runs, kept to six significant digits as the tables
    // have always had it: a mean of times in tenths of milliseconds often
    // ends in half a thousandth, which then rounds up in the table.
    return std::strtod(Format("%.6g", Middle).c_str(), nullptr);
}

// Gives "DATASET:WAY" for the cases of exactly this profile that have fewer steady runs than
// Rounds, in the order of the records.
std::vector<std::string> CasesShortOfSteadyRuns(const std::vector<TEtaCase>& Cases,
                                                const std::string& Profile, double StallLimit) {
    std::vector<std::string> Short;
    for (const TEtaCase& C : Cases) {
        if (C.Profile == Profile && SteadyRuns(C, StallLimit) < C.Rounds) {
            Short.push_back(C.DataSet + ":" + C.Way);
        }
    }
    return Short;
}

std::string CaseLine(const TEtaCase& Case, double StallLimit) {
    std::string Runs;
    for (const TEtaRun& R : Case.Runs) {
        Runs += (Runs.empty() ? "" : " ") + R.SecondsText;
        // An unsteady run carries a star and its stall, so the list may read "12.31 14.80*7.5%".
        // It is marked even where CountedSeconds took it to fill up.
        if (IsUnsteady(R, StallLimit)) {
            Runs += "*" + R.StalledText + "%";
        }
    }
    return Format("  %-11s %-14s estimate %8.3f s, actual %8.3f s (%s), %llu bytes on the link\n",
                  Case.DataSet.c_str(), Case.Way.c_str(), Case.Estimate,
                  ActualSeconds(Case, StallLimit), Runs.c_str(),
                  static_cast<unsigned long long>(Case.Runs.back().ShapedBytes));
}

// StallLimitText is only printed and StallLimit only compared, so a caller has to pass the same
// limit in both.
std::string HostLines(const std::vector<TEtaCase>& Cases, const std::string& StallLimitText,
                      double StallLimit) {
    std::size_t Transfers = 0;
    std::size_t Unsteady = 0;
    // Extra rounds run the cases short of steady runs, fewer each round:
    // a link's extra rounds are the most extra runs of any of its cases.
    std::map<std::string, std::size_t> ExtraRounds;
    std::string TooFew;
    for (const TEtaCase& C : Cases) {
        Transfers += C.Runs.size();
        for (const TEtaRun& R : C.Runs) {
            Unsteady += IsUnsteady(R, StallLimit) ? 1 : 0;
        }
        // The min keeps the unsigned difference at 0 for a case with fewer runs than Rounds, where
        // it would wrap to a huge number.
        const std::size_t Extra = C.Runs.size() - std::min<std::size_t>(C.Runs.size(), C.Rounds);
        // With 3 rounds, cases of 5 and 4 runs on one link make 2 extra rounds, not 3; the links
        // are added up below.
        ExtraRounds[C.Profile] = std::max(ExtraRounds[C.Profile], Extra);
        const int Steady = SteadyRuns(C, StallLimit);
        if (Steady < C.Rounds) {
            TooFew += Format("  too few steady runs: %s: %d of %d runs steady\n", C.Name().c_str(),
                             Steady, C.Rounds);
        }
    }
    std::size_t Extra = 0;
    for (const auto& [Profile, Rounds] : ExtraRounds) {
        Extra += Rounds;
    }
    return Format("host: %zu of %zu transfers lost more than %s %% of their time to the host "
                  "(unsteady); %zu extra rounds\n",
                  Unsteady, Transfers, StallLimitText.c_str(), Extra) +
           TooFew;
}

std::string SummaryTable(const std::vector<TEtaCase>& Cases, double StallLimit) {
    std::string Text = Format("%-12s %-11s %-14s %6s %10s %10s %10s %8s\n", "profile", "data set",
                              "way", "files", "bytes", "estimate", "actual", "error %");
    std::vector<std::string> Profiles;
    std::map<std::string, std::vector<double>> Errors;
    std::vector<double> All;
    for (const TEtaCase& C : Cases) {
        const double Actual = ActualSeconds(C, StallLimit);
        // Above zero when the estimate was too long: 11 s estimated and 10 s taken give +10.0. The
        // table keeps the sign, while the lists for the closing lines drop it so that errors both
        // ways cannot cancel out.
        const double Error = 100 * (C.Estimate - Actual) / Actual;
        Text += Format("%-12s %-11s %-14s %6llu %10llu %9.3fs %9.3fs %+8.1f\n", C.Profile.c_str(),
                       C.DataSet.c_str(), C.Way.c_str(), static_cast<unsigned long long>(C.Files),
                       static_cast<unsigned long long>(C.Bytes), C.Estimate, Actual, Error);
        // Profiles keeps the order in which the links first appear; the map alone would give them
        // sorted by name.
        if (!Errors.count(C.Profile)) {
            Profiles.push_back(C.Profile);
        }
        Errors[C.Profile].push_back(Absolute(Error));
        All.push_back(Absolute(Error));
    }
    Text += "\n";
    for (const std::string& P : Profiles) {
        Text += ErrorLine("profile " + P, Errors[P]);
    }
    return Text + ErrorLine("all", All);
}

// What each case takes beyond its estimate, made with none of the way's
// numbers, gives them (see docs/DEVELOPING.md, "How exact the ETA is").
std::vector<TWayFit> FitWays(const std::vector<TEtaCase>& Cases, double StallLimit) {
    // A case of the fast links as the fits take it.
    struct TPoint {
        double Actual = 0, Total = 0, Data = 0, Slow = 0, Bytes = 0;
        double Model = 0; // the model's bytes: its data time at its link's rate
        double Rate = 0, RoundTrip = 0;
        double Wire = 0; // the bytes that crossed the link as payload (1448 of 1538)
    };
    struct TWay {
        std::map<std::string, TPoint> Kind; // "one", "big", "many"
        double Framing = 0;
        double Files = 0;
    };
    // The one file on the slow link: what it took beyond its estimate.
    struct TSlowCase {
        // Points into Cases, which stays unchanged while the fits are made.
        const TEtaCase* Case = nullptr;
        double Setup = 0;
    };
    std::map<std::string, TWay> Ways;
    std::map<std::string, TSlowCase> SlowCases;
    for (const TEtaCase& C : Cases) {
        const double Actual = ActualSeconds(C, StallLimit);
        // Kept apart from the fast links: a way measured only on the slow link gets no fit, and
        // one without a slow case gets a fit without Slow.
        if (IsSlowLink(C.Profile)) {
            SlowCases[C.Way] = {&C, Actual - C.Estimate};
            continue;
        }
        TWay& W = Ways[C.Way];
        // The data set's name is tested first and the number of files after it. A later case of
        // the same way and kind replaces the earlier one.
        TPoint& P = W.Kind[C.DataSet == "25mb" ? "big" : C.Files > 1 ? "many" : "one"];
        P.Actual = Actual;
        P.Total = C.Estimate;
        P.Data = C.Data;
        P.Slow = C.SlowStart;
        P.Bytes = static_cast<double>(C.Bytes);
        P.Model = C.Data * C.Rate;
        P.Rate = C.Rate;
        P.RoundTrip = C.RoundTrip;
        // Of 1,538,000 bytes counted on the link, 1,448,000 are payload. Only the last run's count
        // is used.
        P.Wire = static_cast<double>(C.Runs.back().ShapedBytes) * 1448 / 1538;
        W.Framing = C.Framing;
        if (C.Files > 1) {
            W.Files = static_cast<double>(C.Files);
        }
    }

    std::vector<TWayFit> Fits;
    for (const auto& [Name, W] : Ways) {
        const std::pair<const char*, const char*> Needed[] = {
            {"one", "one small file"}, {"big", "one file of 25 MB (25mb)"}, {"many", "many files"}};
        for (const auto& [Kind, What] : Needed) {
            // Each equation below needs its own kind of case; checking here lets the message name
            // the one that is absent.
            if (!W.Kind.count(Kind)) {
                throw std::runtime_error("calibration: the way " + Name + " has no case of " +
                                         What + " on the fast links");
            }
        }
        const TPoint& One = W.Kind.at("one");
        const TPoint& Big = W.Kind.at("big");
        const TPoint& Many = W.Kind.at("many");
        const double N = W.Files;
        const double R = Many.Rate;
        const double Rtt = One.RoundTrip;
        TWayFit Fit;
        Fit.Way = Name;
        // Two equations: the large file and the small one, each its
        // estimate, the set-up and the work on its bytes.
        const double PerByte =
            (Big.Actual - Big.Total - One.Actual + One.Total) / (Big.Bytes - One.Bytes);
        // If the large file has 25,000,000 bytes and took 0.35 s beyond its estimate, and the
        // small one 1,000,000 and 0.11 s, the work is 0.24 s / 24,000,000 = 10 ns a byte, which
        // leaves 0.10 s of set-up.
        const double Setup = One.Actual - One.Total - PerByte * One.Bytes;
        double Trips = 0;
        const auto Slow = SlowCases.find(Name);
        if (Slow != SlowCases.end()) {
            const TEtaCase& S = *Slow->second.Case;
            TWayFit::TSlow Fitted;
            Fitted.SetupSeconds = Slow->second.Setup - PerByte * static_cast<double>(S.Bytes);
            Fitted.RoundTrip = S.RoundTrip;
            // The fixed part of the set-up is the same on both links, so the difference comes from
            // the round trips. A set-up of 0.10 s at 10 ms and 0.50 s at 90 ms gives 0.40 / 0.08 =
            // 5 round trips and a fixed 0.05 s. Without a slow case Trips stays 0 and the set-up
            // is taken as equal on all links.
            Trips = (Fitted.SetupSeconds - Setup) / (S.RoundTrip - Rtt);
            Fitted.RoundTrips = Trips;
            Fitted.FixedSetupSeconds = Setup - Trips * Rtt;
            Fit.Slow = Fitted;
        }
        // The set-up on the link of the many files, whose round trip may
        // differ a little.
        const double SetupMany = Setup + Trips * (Many.RoundTrip - Rtt);
        // The bytes a file puts on the link beyond the model's. Subtracting the single file
        // removes what one transfer costs anyway, which leaves N - 1 files: if 1001 files exceed
        // it by 1,200,000 bytes on the link and by 1,000,000 in the model, Extra is 200. N is at
        // least 2, since a case of many files has more than one.
        const double Extra = ((Many.Wire - One.Wire) - (Many.Model - One.Model)) / (N - 1);
        // The work on bytes covers the framing too, both the recorded part and the extra found
        // above.
        const double Work = PerByte * (Many.Bytes + N * (W.Framing + Extra));
        if (Name.rfind("http", 0) == 0) {
            // The estimate's total already holds the data time, so only the time of the extra
            // bytes is taken off besides it; what remains is spread over the files.
            Fit.PerFileSeconds = (Many.Actual - SetupMany - Many.Total - Work - N * Extra / R) / N;
        } else {
            // A stream's files overlap its data: the time beyond the data.
            Fit.PerFileSeconds = (Many.Actual - SetupMany - Many.Slow - Work) / N;
            // Set for streams only. It shows how much of the per-file time the data alone would
            // fill: 2 s of data and 0.2 s of extra bytes over 1000 files make 2.2 ms.
            Fit.DataPerFileSeconds = (Many.Data + N * Extra / R) / N;
        }
        // Holds for the round trip of the single small file, not for that of the many files.
        Fit.SetupSeconds = Setup;
        Fit.FramingBytes = W.Framing + Extra;
        Fit.PerByteSeconds = PerByte;
        Fits.push_back(Fit);
    }
    return Fits;
}

std::string CalibrationLines(const std::vector<TEtaCase>& Cases, double StallLimit) {
    std::vector<std::string> Lines;
    for (const TWayFit& F : FitWays(Cases, StallLimit)) {
        const char* Way = F.Way.c_str();
        if (F.Slow) {
            Lines.push_back(
                Format("calibrated %-14s set-up %.3f s at a %.1f ms round trip: %.1f round trips, "
                       "and %.3f s\n",
                       Way, F.Slow->SetupSeconds, 1000 * F.Slow->RoundTrip, F.Slow->RoundTrips,
                       F.Slow->FixedSetupSeconds));
        }
        const std::string Note = F.DataPerFileSeconds ? Format(" (the data alone: %.3f ms a file)",
                                                               1000 * *F.DataPerFileSeconds)
                                                      : "";
        Lines.push_back(Format("calibrated %-14s set-up %.3f s, per file %.3f ms, framing %.0f "
                               "bytes a file%s\n",
                               Way, F.SetupSeconds, 1000 * F.PerFileSeconds, F.FramingBytes,
                               Note.c_str()));
        Lines.push_back(
            Format("calibrated %-14s work per byte %.1f ns\n", Way, 1e9 * F.PerByteSeconds));
    }
    // Sorting the finished texts groups them by way, with the work per byte last in each group.
    // The two set-up lines of a way are ordered by their digits, not by their kind.
    std::sort(Lines.begin(), Lines.end());
    std::string Text;
    for (const std::string& L : Lines) {
        Text += L;
    }
    return Text;
}

} // namespace zovorad::bench
