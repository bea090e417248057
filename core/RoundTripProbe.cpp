/*
 * Turns each way a probe can fail into an EProbeError that pairs a TProbeFailure kind, for code to
 * branch on, with a finished sentence for the user. The builders return the error and leave the
 * throw to the caller, as AwaitHandshake does with ProbeNoAnswerWithin.
 */
#include "core/RoundTripProbe.h"

namespace zovorad {

namespace {

std::string DurationText(std::chrono::milliseconds Time) {
    // Only whole seconds are shortened, so nothing is rounded away: 5000 gives "5 seconds", 1000
    // "1 second", 1500 stays "1500 milliseconds".
    if (Time.count() % 1000 == 0) {
        const long long Seconds = Time.count() / 1000;
        return std::to_string(Seconds) + (Seconds == 1 ? " second" : " seconds");
    }
    return std::to_string(Time.count()) + " milliseconds";
}

} // namespace

EProbeError ProbeUnknownHost(const std::string& Host, const std::string& Reason) {
    return EProbeError(TProbeFailure::UnknownHost,
                       "The host \"" + Host + "\" is not known (" + Reason + ").");
}

EProbeError ProbeLookupFailed(const std::string& Host, const std::string& Reason) {
    // Shares the kind Other with ProbeConnectFailed, so only the text tells the two apart.
    return EProbeError(TProbeFailure::Other,
                       "Cannot look up the host \"" + Host + "\": " + Reason + ".");
}

EProbeError ProbeRefused(const std::string& Place) {
    return EProbeError(TProbeFailure::Refused,
                       "The connection to " + Place + " was refused: nothing listens there.");
}

EProbeError ProbeUnreachable(const std::string& Place, const std::string& Reason) {
    return EProbeError(TProbeFailure::Unreachable, Place + " can not be reached: " + Reason + ".");
}

EProbeError ProbeNoAnswer(const std::string& Place) {
    return EProbeError(TProbeFailure::TimedOut, "No answer from " + Place + ".");
}

EProbeError ProbeNoAnswerWithin(const std::string& Place, std::chrono::milliseconds Timeout) {
    // Timeout only fills in the text; the wait itself is measured against AwaitHandshake's
    // Deadline.
    return EProbeError(TProbeFailure::TimedOut,
                       "No answer from " + Place + " within " + DurationText(Timeout) + ".");
}

EProbeError ProbeConnectFailed(const std::string& Place, const std::string& Reason) {
    return EProbeError(TProbeFailure::Other, "Cannot connect to " + Place + ": " + Reason + ".");
}

std::string ProbePlaceText(const std::string& Host, const std::string& Numeric,
                           std::uint16_t Port) {
    // Compared as text: host "0:0:0:0:0:0:0:1" with Numeric "::1" shows both spellings.
    const std::string Where =
        Numeric.empty() || Numeric == Host ? Host : Host + " (" + Numeric + ")";
    return Where + " port " + std::to_string(Port);
}

} // namespace zovorad
