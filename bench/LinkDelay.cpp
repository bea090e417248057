// A constant one-way delay for an emulated link: takes every packet that an
// iptables NFQUEUE rule hands to queue QUEUE, holds it for DELAY_MS and lets
// it go on, in the order it came. Run inside the network namespace whose
// rule feeds the queue (queues belong to their namespace), at real-time
// priority (chrt -f), or its wake-ups come late under load.
//
//   zovorad_link_delay QUEUE DELAY_MS
//
// Prints "ready" once the queue is bound, and on SIGTERM or SIGINT lets the
// held packets go, prints how many packets passed and how late their
// releases came, and ends. Speaks nfnetlink_queue directly (no library): one
// batch verdict releases every packet that is due, since a constant delay
// keeps the arrival order.
// The C library's network headers first: the kernel's defer to them.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <linux/netfilter.h>
#include <linux/netfilter/nfnetlink.h>
#include <linux/netfilter/nfnetlink_queue.h>
#include <linux/netlink.h>

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t StopRequested = 0;

void OnStopSignal(int) { StopRequested = 1; }

std::int64_t NowNs() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::int64_t>(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& What) {
    std::fprintf(stderr, "zovorad_link_delay: %s: %s\n", What.c_str(), std::strerror(errno));
    std::exit(1);
}

// One nfnetlink message under construction: header, nfgenmsg, attributes.
class TNetlinkMessage {
public:
    TNetlinkMessage(std::uint16_t Type, std::uint16_t Flags, std::uint16_t Queue) {
        FBuffer.resize(NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(nfgenmsg)));
        auto* Header = reinterpret_cast<nlmsghdr*>(FBuffer.data());
        Header->nlmsg_type = static_cast<std::uint16_t>((NFNL_SUBSYS_QUEUE << 8) | Type);
        Header->nlmsg_flags = static_cast<std::uint16_t>(NLM_F_REQUEST | Flags);
        auto* General = reinterpret_cast<nfgenmsg*>(FBuffer.data() + NLMSG_HDRLEN);
        General->nfgen_family = AF_UNSPEC;
        General->version = NFNETLINK_V0;
        General->res_id = htons(Queue);
    }

    void Add(std::uint16_t Type, const void* Data, std::size_t Size) {
        const std::size_t At = FBuffer.size();
        FBuffer.resize(At + NLA_ALIGN(NLA_HDRLEN + Size));
        nlattr Attribute{};
        Attribute.nla_len = static_cast<std::uint16_t>(NLA_HDRLEN + Size);
        Attribute.nla_type = Type;
        std::memcpy(FBuffer.data() + At, &Attribute, sizeof Attribute);
        std::memcpy(FBuffer.data() + At + NLA_HDRLEN, Data, Size);
    }

    void Send(int Socket) {
        reinterpret_cast<nlmsghdr*>(FBuffer.data())->nlmsg_len =
            static_cast<std::uint32_t>(FBuffer.size());
        sockaddr_nl Kernel{};
        Kernel.nl_family = AF_NETLINK;
        if (sendto(Socket, FBuffer.data(), FBuffer.size(), 0,
                   reinterpret_cast<const sockaddr*>(&Kernel), sizeof Kernel) < 0) {
            Fail("sending to the packet queue");
        }
    }

private:
    std::vector<char> FBuffer;
};

// Sends a configuration message and waits for the kernel's answer to it.
void Configure(int Socket, TNetlinkMessage& Message) {
    Message.Send(Socket);
    alignas(nlmsghdr) char Answer[8192];
    const ssize_t Got = recv(Socket, Answer, sizeof Answer, 0);
    if (Got < 0) {
        Fail("reading the queue's answer");
    }
    const auto* Header = reinterpret_cast<const nlmsghdr*>(Answer);
    if (Got >= static_cast<ssize_t>(NLMSG_HDRLEN + sizeof(nlmsgerr)) &&
        Header->nlmsg_type == NLMSG_ERROR) {
        const auto* Error = static_cast<const nlmsgerr*>(NLMSG_DATA(Header));
        if (Error->error != 0) {
            errno = -Error->error;
            Fail("configuring the packet queue");
        }
    }
}

struct THeld {
    std::uint32_t Id;
    std::int64_t DueNs;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s QUEUE DELAY_MS\n", argv[0]);
        return 2;
    }
    const long QueueArg = std::strtol(argv[1], nullptr, 10);
    const double DelayMs = std::strtod(argv[2], nullptr);
    if (QueueArg < 0 || QueueArg > 65535 || !(DelayMs >= 0 && DelayMs <= 10'000)) {
        std::fprintf(stderr, "zovorad_link_delay: queue 0 to 65535, delay 0 to 10000 ms\n");
        return 2;
    }
    const auto Queue = static_cast<std::uint16_t>(QueueArg);
    const auto DelayNs = static_cast<std::int64_t>(DelayMs * 1e6);

    mlockall(MCL_CURRENT | MCL_FUTURE); // fewer page faults at real-time priority; best effort
    struct sigaction Stop{};
    Stop.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &Stop, nullptr);
    sigaction(SIGINT, &Stop, nullptr);

    const int Socket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_NETFILTER);
    if (Socket < 0) {
        Fail("opening a netfilter socket");
    }
    // A packet message lost to a full socket buffer would leave its packet
    // in the queue for good: make the buffer large.
    const int Buffer = 16 << 20;
    if (setsockopt(Socket, SOL_SOCKET, SO_RCVBUFFORCE, &Buffer, sizeof Buffer) < 0) {
        setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &Buffer, sizeof Buffer);
    }
    sockaddr_nl Local{};
    Local.nl_family = AF_NETLINK;
    if (bind(Socket, reinterpret_cast<const sockaddr*>(&Local), sizeof Local) < 0) {
        Fail("binding the netfilter socket");
    }

    {
        TNetlinkMessage Bind(NFQNL_MSG_CONFIG, NLM_F_ACK, Queue);
        nfqnl_msg_config_cmd Command{};
        Command.command = NFQNL_CFG_CMD_BIND;
        Bind.Add(NFQA_CFG_CMD, &Command, sizeof Command);
        Configure(Socket, Bind);
    }
    {
        // Only the packet's id is needed, never its bytes.
        TNetlinkMessage Params(NFQNL_MSG_CONFIG, NLM_F_ACK, Queue);
        nfqnl_msg_config_params Copy{};
        Copy.copy_range = htonl(0);
        Copy.copy_mode = NFQNL_COPY_META;
        Params.Add(NFQA_CFG_PARAMS, &Copy, sizeof Copy);
        const std::uint32_t MaxLength = htonl(65536);
        Params.Add(NFQA_CFG_QUEUE_MAXLEN, &MaxLength, sizeof MaxLength);
        Configure(Socket, Params);
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::deque<THeld> Held;
    std::uint64_t Passed = 0;
    std::int64_t MostLateNs = 0;
    std::int64_t LateSumNs = 0;
    alignas(nlmsghdr) static char Incoming[1 << 16];

    const auto Release = [&](std::uint32_t LastId) {
        TNetlinkMessage Verdict(NFQNL_MSG_VERDICT_BATCH, 0, Queue);
        nfqnl_msg_verdict_hdr Header{};
        Header.verdict = htonl(NF_ACCEPT);
        Header.id = htonl(LastId);
        Verdict.Add(NFQA_VERDICT_HDR, &Header, sizeof Header);
        Verdict.Send(Socket);
    };

    while (!StopRequested) {
        // Sleep until the next packet is due or one arrives; at most a
        // tenth of a second, to see a stop request.
        std::int64_t WaitNs = 100'000'000;
        if (!Held.empty()) {
            WaitNs = std::max<std::int64_t>(0, Held.front().DueNs - NowNs());
        }
        const timespec Timeout{static_cast<time_t>(WaitNs / 1'000'000'000),
                               static_cast<long>(WaitNs % 1'000'000'000)};
        pollfd Wanted{Socket, POLLIN, 0};
        if (ppoll(&Wanted, 1, &Timeout, nullptr) < 0 && errno != EINTR) {
            Fail("waiting for packets");
        }
        // Take every packet message that is waiting.
        for (int Reads = 0; Reads < 1024; ++Reads) {
            const ssize_t Got = recv(Socket, Incoming, sizeof Incoming, MSG_DONTWAIT);
            if (Got < 0) {
                if (errno == EAGAIN || errno == EINTR) {
                    break;
                }
                if (errno == ENOBUFS) {
                    std::fprintf(stderr, "zovorad_link_delay: packet messages were lost\n");
                    return 1;
                }
                Fail("reading packets");
            }
            const std::int64_t Due = NowNs() + DelayNs;
            int Left = static_cast<int>(Got);
            for (auto* Header = reinterpret_cast<nlmsghdr*>(Incoming); NLMSG_OK(Header, Left);
                 Header = NLMSG_NEXT(Header, Left)) {
                if ((Header->nlmsg_type & 0xff) != NFQNL_MSG_PACKET ||
                    (Header->nlmsg_type >> 8) != NFNL_SUBSYS_QUEUE) {
                    continue;
                }
                const int Payload = static_cast<int>(Header->nlmsg_len) -
                                    static_cast<int>(NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(nfgenmsg)));
                auto* Attribute = reinterpret_cast<nlattr*>(static_cast<char*>(NLMSG_DATA(Header)) +
                                                            NLMSG_ALIGN(sizeof(nfgenmsg)));
                for (int Rest = Payload; Rest >= static_cast<int>(NLA_HDRLEN) &&
                                         Attribute->nla_len >= NLA_HDRLEN &&
                                         Attribute->nla_len <= Rest;) {
                    if ((Attribute->nla_type & NLA_TYPE_MASK) == NFQA_PACKET_HDR) {
                        nfqnl_msg_packet_hdr Packet{};
                        std::memcpy(&Packet, reinterpret_cast<char*>(Attribute) + NLA_HDRLEN,
                                    sizeof Packet);
                        Held.push_back({ntohl(Packet.packet_id), Due});
                        break;
                    }
                    const int Step = static_cast<int>(NLA_ALIGN(Attribute->nla_len));
                    Rest -= Step;
                    Attribute = reinterpret_cast<nlattr*>(reinterpret_cast<char*>(Attribute) + Step);
                }
            }
        }
        // Let every packet go that is due.
        const std::int64_t Now = NowNs();
        std::uint32_t LastDue = 0;
        bool AnyDue = false;
        while (!Held.empty() && Held.front().DueNs <= Now) {
            const std::int64_t Late = Now - Held.front().DueNs;
            MostLateNs = std::max(MostLateNs, Late);
            LateSumNs += Late;
            LastDue = Held.front().Id;
            AnyDue = true;
            Held.pop_front();
            ++Passed;
        }
        if (AnyDue) {
            Release(LastDue);
        }
    }
    if (!Held.empty()) {
        Release(Held.back().Id);
        Passed += Held.size();
    }
    std::printf("passed %llu packets; released late by %.3f ms at most, %.4f ms on average\n",
                static_cast<unsigned long long>(Passed), static_cast<double>(MostLateNs) / 1e6,
                Passed > 0 ? static_cast<double>(LateSumNs) / 1e6 / static_cast<double>(Passed)
                           : 0.0);
    return 0;
}
