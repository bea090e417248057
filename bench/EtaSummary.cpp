// The figures of bench/eta_accuracy.sh from the records it writes (see
// bench/EtaResults.h for their lines):
//
//   zovorad_eta_summary median
//       The median of the numbers on the input, one a line.
//   zovorad_eta_summary short STALL_LIMIT RECORDS PROFILE
//       The profile's cases with fewer steady runs than rounds, "SET:WAY"
//       a line.
//   zovorad_eta_summary cases STALL_LIMIT RECORDS PROFILE
//       The line of each of the profile's cases: estimate, actual time and
//       runs.
//   zovorad_eta_summary host STALL_LIMIT RECORDS...
//       The unsteady transfers and extra rounds, and the cases left with too
//       few steady runs.
//   zovorad_eta_summary calibration STALL_LIMIT RECORDS...
//       The ways' numbers fitted from calibration cases.
//   zovorad_eta_summary table STALL_LIMIT RECORDS...
//       The table of estimates and errors with its closing lines.
//
// A run is unsteady when the host took more than STALL_LIMIT percent of its
// time. Ends with status 2 and a message for wrong arguments or records.
#include "bench/EtaResults.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zovorad::bench;

namespace {

double StallLimit(const std::string& Text) {
    char* End = nullptr;
    const double Value = std::strtod(Text.c_str(), &End);
    if (Text.empty() || *End != '\0' || !(Value >= 0)) {
        throw std::invalid_argument("the stall limit is not a percentage: " + Text);
    }
    return Value;
}

std::vector<TEtaCase> Read(const std::vector<std::string>& Files) {
    std::vector<TEtaCase> Cases;
    for (const std::string& File : Files) {
        std::ifstream In(File);
        if (!In) {
            throw std::runtime_error("cannot read " + File);
        }
        for (TEtaCase& C : ReadEtaRecords(In, File)) {
            Cases.push_back(std::move(C));
        }
    }
    return Cases;
}

double MedianOfInput() {
    std::vector<double> Values;
    std::string Line;
    while (std::getline(std::cin, Line)) {
        char* End = nullptr;
        Values.push_back(std::strtod(Line.c_str(), &End));
        if (Line.empty() || *End != '\0') {
            throw std::invalid_argument("not a number: \"" + Line + "\"");
        }
    }
    return Median(Values);
}

int Run(const std::vector<std::string>& Args) {
    const std::string& Command = Args.at(0);
    if (Command == "median" && Args.size() == 1) {
        std::printf("%.9g\n", MedianOfInput());
        return 0;
    }
    const bool OneProfile = Command == "short" || Command == "cases";
    if (Args.size() < 3 || (OneProfile && Args.size() != 4)) {
        throw std::invalid_argument(
            "wrong arguments; see the comment at the top of EtaSummary.cpp");
    }
    const double Limit = StallLimit(Args[1]);
    const std::vector<TEtaCase> Cases =
        Read({Args.begin() + 2, OneProfile ? Args.begin() + 3 : Args.end()});
    std::string Text;
    if (Command == "short") {
        for (const std::string& C : CasesShortOfSteadyRuns(Cases, Args[3], Limit)) {
            Text += C + "\n";
        }
    } else if (Command == "cases") {
        for (const TEtaCase& C : Cases) {
            if (C.Profile == Args[3]) {
                Text += CaseLine(C, Limit);
            }
        }
    } else if (Command == "host") {
        Text = HostLines(Cases, Args[1], Limit);
    } else if (Command == "calibration") {
        Text = CalibrationLines(Cases, Limit);
    } else if (Command == "table") {
        Text = SummaryTable(Cases, Limit);
    } else {
        throw std::invalid_argument("unknown command: " + Command);
    }
    std::fputs(Text.c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) {
            throw std::invalid_argument("no command; see the comment at the top of EtaSummary.cpp");
        }
        return Run({argv + 1, argv + argc});
    } catch (const std::exception& E) {
        std::fprintf(stderr, "zovorad_eta_summary: %s\n", E.what());
        return 2;
    }
}
