// Time that the processors were taken away from this machine: on a virtual
// machine, the host may stop a virtual processor for a hundred milliseconds
// and more while it runs other work, and the guest's steal time need not
// show it. One thread per processor, pinned to it, wakes every PERIOD_MS and
// reports each wake-up that came later than LATE_MS; at real-time priority
// (chrt -f) nothing inside this machine but other real-time work can hold
// it back, so what is late is time the processor did not run.
//
//   zovorad_stall_watch SECONDS [PERIOD_MS [LATE_MS]]
//
// Writes one line per late wake-up, "<epoch seconds> <processor> <ms late>",
// at the time it woke, and ends after SECONDS or on SIGTERM or SIGINT.
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> StopRequested{false};

void OnStopSignal(int) {
    StopRequested = true;
}

std::int64_t NowNs(clockid_t Clock) {
    timespec Now{};
    clock_gettime(Clock, &Now);
    return static_cast<std::int64_t>(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
}

timespec ToTimespec(std::int64_t Ns) {
    return timespec{static_cast<time_t>(Ns / 1'000'000'000), static_cast<long>(Ns % 1'000'000'000)};
}

std::mutex OutputLock;

void Watch(int Processor, std::int64_t EndNs, std::int64_t PeriodNs, std::int64_t LateNs) {
    cpu_set_t Only;
    CPU_ZERO(&Only);
    CPU_SET(Processor, &Only);
    if (pthread_setaffinity_np(pthread_self(), sizeof Only, &Only) != 0) {
        std::fprintf(stderr, "zovorad_stall_watch: cannot keep a thread on processor %d\n",
                     Processor);
        return;
    }
    std::int64_t Due = NowNs(CLOCK_MONOTONIC) + PeriodNs;
    while (!StopRequested && Due < EndNs) {
        const timespec DueAt = ToTimespec(Due);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &DueAt, nullptr);
        const std::int64_t Woke = NowNs(CLOCK_MONOTONIC);
        if (Woke - Due > LateNs) {
            const std::lock_guard<std::mutex> Hold(OutputLock);
            std::printf("%.6f %d %.3f\n", NowNs(CLOCK_REALTIME) / 1e9, Processor,
                        (Woke - Due) / 1e6);
            std::fflush(stdout);
        }
        Due = Woke + PeriodNs;
    }
}

double ArgumentOr(int Count, char** Values, int Index, double Default) {
    if (Index >= Count)
        return Default;
    char* End = nullptr;
    const double Value = std::strtod(Values[Index], &End);
    if (End == Values[Index] || *End != '\0' || !(Value > 0)) {
        std::fprintf(stderr, "zovorad_stall_watch: not a positive number: %s\n", Values[Index]);
        std::exit(2);
    }
    return Value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: zovorad_stall_watch SECONDS [PERIOD_MS [LATE_MS]]\n");
        return 2;
    }
    const double Seconds = ArgumentOr(argc, argv, 1, 0);
    const double PeriodMs = ArgumentOr(argc, argv, 2, 2);
    const double LateMs = ArgumentOr(argc, argv, 3, 2);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    cpu_set_t Allowed;
    CPU_ZERO(&Allowed);
    if (sched_getaffinity(0, sizeof Allowed, &Allowed) != 0) {
        std::perror("zovorad_stall_watch: sched_getaffinity");
        return 1;
    }
    const std::int64_t EndNs = NowNs(CLOCK_MONOTONIC) + static_cast<std::int64_t>(Seconds * 1e9);
    std::vector<std::thread> Watchers;
    for (int Processor = 0; Processor < CPU_SETSIZE; ++Processor)
        if (CPU_ISSET(Processor, &Allowed))
            Watchers.emplace_back(Watch, Processor, EndNs,
                                  static_cast<std::int64_t>(PeriodMs * 1e6),
                                  static_cast<std::int64_t>(LateMs * 1e6));
    for (std::thread& Watcher : Watchers)
        Watcher.join();
    return 0;
}
