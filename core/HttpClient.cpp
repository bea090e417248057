#include "core/HttpClient.h"

#include "core/Errors.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <charconv>

namespace zovorad {

std::string HttpRequestUrl(const std::string& Text) {
    if (StrStartsWith("http://", Text, false) || StrStartsWith("https://", Text, false)) {
        return Text;
    }
    return "http://" + Text;
}

std::string UnsupportedScheme(const std::string& Text) {
    const std::size_t End = Text.find("://");
    if (End == std::string::npos || End == 0) {
        return {};
    }
    const auto IsLetter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
    const auto IsDigit = [](char C) { return C >= '0' && C <= '9'; };
    if (!IsLetter(Text[0])) {
        return {};
    }
    for (std::size_t I = 1; I < End; ++I) {
        const char C = Text[I];
        if (!IsLetter(C) && !IsDigit(C) && C != '+' && C != '-' && C != '.') {
            return {};
        }
    }
    const std::string Scheme = Text.substr(0, End);
    if (StrStartsWith("http://", Text, false) || StrStartsWith("https://", Text, false)) {
        return {};
    }
    return Scheme;
}

std::string UnsupportedSchemeText(const std::string& Scheme) {
    return "Only HTTP and HTTPS addresses are supported; this address begins with " + Scheme +
           "://.";
}

std::string UnsupportedAddressText(const std::string& Text) {
    const std::string Scheme = UnsupportedScheme(Text);
    return Scheme.empty() ? std::string() : UnsupportedSchemeText(Scheme);
}

std::optional<THttpFailure> HttpFailureOf(const std::function<void()>& Request) {
    try {
        Request();
        return std::nullopt;
    } catch (const EAbort&) {
        throw;
    } catch (const EHttpError& E) {
        return THttpFailure{E.what(), E.Code(), E.Kind(), E.Seconds()};
    } catch (const std::exception& E) {
        return THttpFailure{E.what(), -1};
    } catch (...) {
        return THttpFailure{"Unknown error", -1};
    }
}

namespace {

std::string SecondsText(long Seconds) {
    return std::to_string(Seconds) + (Seconds == 1 ? " second" : " seconds");
}

// What happened and what to try, in one sentence.
std::string FailureSentence(const THttpFailure& F) {
    switch (F.Kind) {
    case THttpFailureKind::Status:
        if (F.Code == 404 || F.Code == 410) {
            return "The server has no file at this address (" + F.Text +
                   "): check the address.";
        }
        if (F.Code == 401) {
            return "The server asks for a user name and password (" + F.Text +
                   "): give them in the address, as in https://name:password@host/file.";
        }
        if (F.Code == 403) {
            return "The server refuses access to this file (" + F.Text + ").";
        }
        if (F.Code >= 500) {
            return "The server reported a fault of its own (" + F.Text + "): try again later.";
        }
        return "The server refused the request (" + F.Text + ").";
    case THttpFailureKind::NameNotFound:
        return "The host name in the address is not known: check its spelling and the "
               "network connection.";
    case THttpFailureKind::Refused:
        return "The server did not accept a connection: check the host and the port, and "
               "that the server is running.";
    case THttpFailureKind::ConnectTimeout:
        return "No connection to the server within " + SecondsText(F.Seconds) +
               ": check the address and the network connection.";
    case THttpFailureKind::Stalled:
        return "The server sent nothing for " + SecondsText(F.Seconds) +
               ", so the request was given up: try again later.";
    case THttpFailureKind::NotHttps:
        return "The server did not answer HTTPS on that port: if it serves plain HTTP, begin "
               "the address with http://.";
    case THttpFailureKind::Certificate:
        return "The server's certificate could not be verified, so the connection would not "
               "be safe: check that the host name is the one the server is known by.";
    case THttpFailureKind::TooManyRedirects:
        return "The server sent the request on to other addresses too many times, probably in "
               "a loop.";
    case THttpFailureKind::RedirectElsewhere:
        return "The server sent the request on to an address that is neither HTTP nor HTTPS, "
               "which is not followed.";
    case THttpFailureKind::NoAnswer:
        return "The server closed the connection without an answer: check that the address "
               "and port belong to a web server.";
    case THttpFailureKind::ConnectionLost:
        return "The connection to the server broke off: try again.";
    case THttpFailureKind::NotHttp:
        return "The server did not answer in HTTP: check that the address and port belong to a "
               "web server.";
    case THttpFailureKind::Other:
        break;
    }
    return "The request failed.";
}

// Where the user name and password of an address lie: the text between
// "//" (or the start, for an address typed without a scheme) and the last
// '@' before the path.
struct TUserInfo {
    std::size_t Begin = std::string::npos; // the user name
    std::size_t Colon = std::string::npos; // before the password
    std::size_t End = std::string::npos;   // the '@'
};

TUserInfo UserInfoOf(const std::string& Url) {
    TUserInfo Result;
    const std::size_t Scheme = Url.find("://");
    const std::size_t Begin = Scheme == std::string::npos ? 0 : Scheme + 3;
    const std::size_t PathStart = Url.find_first_of("/?#", Begin);
    const std::size_t AuthorityEnd = PathStart == std::string::npos ? Url.size() : PathStart;
    const std::size_t At = Url.rfind('@', AuthorityEnd == 0 ? 0 : AuthorityEnd - 1);
    if (At == std::string::npos || At < Begin || At >= AuthorityEnd) {
        return Result;
    }
    Result.Begin = Begin;
    Result.End = At;
    const std::size_t Colon = Url.find(':', Begin);
    if (Colon < At) {
        Result.Colon = Colon;
    }
    return Result;
}

void ReplaceAll(std::string& Text, const std::string& What, const std::string& With) {
    if (What.empty()) {
        return;
    }
    for (std::size_t At = Text.find(What); At != std::string::npos;
         At = Text.find(What, At + With.size())) {
        Text.replace(At, What.size(), With);
    }
}

} // namespace

std::string HttpFailureMessage(const std::string& Lead, const THttpFailure& Failure,
                               const std::string& Url) {
    std::string Message = Lead + " " + FailureSentence(Failure);
    // A status line is in the sentence already.
    if (Failure.Kind != THttpFailureKind::Status && !Failure.Text.empty()) {
        Message += "\r\n\r\nDetails: " + Failure.Text;
    }
    return HidePassword(Message, Url);
}

std::string AddressForDisplay(const std::string& Url) {
    const TUserInfo Info = UserInfoOf(Url);
    if (Info.Colon == std::string::npos || Info.Colon + 1 == Info.End) {
        return Url; // no password
    }
    return Url.substr(0, Info.Colon + 1) + "***" + Url.substr(Info.End);
}

std::string HidePassword(const std::string& Text, const std::string& Url) {
    const TUserInfo Info = UserInfoOf(Url);
    if (Info.Colon == std::string::npos || Info.Colon + 1 == Info.End) {
        return Text;
    }
    std::string Result = Text;
    ReplaceAll(Result, Url, AddressForDisplay(Url));
    // The password quoted anywhere else, such as in a client's message.
    ReplaceAll(Result, Url.substr(Info.Colon, Info.End + 1 - Info.Colon), ":***@");
    return Result;
}

std::int64_t ParseContentLength(std::string_view Value) {
    Value = TrimSpace(Value);
    if (Value.empty()) {
        return -1;
    }
    for (char C : Value) {
        if (C < '0' || C > '9') {
            return -1;
        }
    }
    std::int64_t Result = 0;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Result);
    if (Error == std::errc::result_out_of_range) {
        return HttpLengthTooLarge;
    }
    if (Error != std::errc() || End != Value.data() + Value.size()) {
        return -1;
    }
    return Result;
}

std::int64_t ContentRangeTotal(std::string_view Value) {
    Value = TrimSpace(Value);
    if (Value.size() < 6 || !EqualsNoCase(Value.substr(0, 6), "bytes ")) {
        return -1;
    }
    const std::size_t Slash = Value.find('/');
    if (Slash == std::string_view::npos) {
        return -1;
    }
    const std::string_view Range = TrimSpace(Value.substr(6, Slash - 6));
    const std::size_t Dash = Range.find('-');
    const bool Satisfied = Dash != std::string_view::npos &&
                           ParseContentLength(Range.substr(0, Dash)) >= 0 &&
                           ParseContentLength(Range.substr(Dash + 1)) >= 0;
    if (Range != "*" && !Satisfied) {
        return -1;
    }
    return ParseContentLength(Value.substr(Slash + 1));
}

namespace {

bool Cancelled(const std::atomic<bool>* Cancel) {
    return Cancel && Cancel->load();
}

bool IsSuccess(int Status) {
    return Status >= 200 && Status <= 299;
}

bool IsRedirect(int Status) {
    return Status >= 300 && Status <= 399 && Status != 304;
}

// The status code of a status line ("HTTP/1.1 206 Partial Content"); -1
// when it has none.
int StatusOf(std::string_view Line) {
    const std::size_t Space = Line.find(' ');
    if (Space == std::string_view::npos || Line.size() < Space + 4) {
        return -1;
    }
    int Code = 0;
    const char* First = Line.data() + Space + 1;
    const auto [End, Error] = std::from_chars(First, First + 3, Code);
    return Error == std::errc() && End == First + 3 ? Code : -1;
}

[[noreturn]] void Fail(const std::string& Text, THttpFailureKind Kind = THttpFailureKind::Other) {
    throw EHttpError(Text, -1, Kind);
}

[[noreturn]] void ThrowStatus(const THttpResponseHead& Head) {
    throw EHttpError(Head.StatusLine.empty() ? "HTTP status " + std::to_string(Head.Status)
                                             : Head.StatusLine,
                     Head.Status);
}

// The rules' side of one exchange: what the request wants of the response,
// and why the exchange ended early.
class TExchangeEvents final : public IHttpExchangeEvents {
public:
    TExchangeEvents(THttpRequestKind Kind, bool FollowRedirects, const std::atomic<bool>* Cancel,
                    IHttpBodySink* Sink)
        : FKind(Kind), FFollowRedirects(FollowRedirects), FCancel(Cancel), FSink(Sink) {}

    // A ranged request has all it wants from the head, and a download wants
    // nothing from a redirect or a failure: those end before any body.
    bool HeadArrived(const THttpResponseHead& Head) override {
        FHead = Head;
        return FKind == THttpRequestKind::Get && IsSuccess(Head.Status) && !Redirected();
    }
    bool BodyArrived(std::size_t Count) override {
        if (FSink != nullptr && (!FSink->Received(Count) || !FSink->Continue())) {
            FEndedBySink = true;
            return false;
        }
        return true;
    }
    bool Continue() override {
        if (Cancelled(FCancel)) {
            FCancelled = true;
            return false;
        }
        if (FSink != nullptr && !FSink->Continue()) {
            FEndedBySink = true;
            return false;
        }
        return true;
    }

    const THttpResponseHead& Head() const { return FHead; }
    // The response sends the request on, and that is to be followed.
    bool Redirected() const {
        return FFollowRedirects && IsRedirect(FHead.Status) && !FHead.Location.empty();
    }
    bool EndedBySink() const { return FEndedBySink; }
    bool WasCancelled() const { return FCancelled; }

private:
    THttpRequestKind FKind;
    bool FFollowRedirects;
    const std::atomic<bool>* FCancel;
    IHttpBodySink* FSink;
    THttpResponseHead FHead;
    bool FEndedBySink = false;
    bool FCancelled = false;
};

} // namespace

void THttpResponseHead::ReadLine(std::string_view Line) {
    if (Line.size() >= 5 && EqualsNoCase(Line.substr(0, 5), "HTTP/")) {
        *this = THttpResponseHead{};
        StatusLine = std::string(TrimSpace(Line));
        Status = StatusOf(Line);
        return;
    }
    const std::size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos) {
        return;
    }
    const std::string_view Name = Line.substr(0, Colon);
    const std::string_view Value = Line.substr(Colon + 1);
    if (EqualsNoCase(Name, "Content-Length")) {
        const std::int64_t Length = ParseContentLength(Value);
        // Repeated headers must agree; differing ones make the length unknown.
        ContentLength = HasContentLength && ContentLength != Length ? -1 : Length;
        HasContentLength = true;
    } else if (EqualsNoCase(Name, "Content-Range")) {
        ContentRange = std::string(TrimSpace(Value));
    } else if (EqualsNoCase(Name, "Location")) {
        Location = std::string(TrimSpace(Value));
    }
}

THttpAddress ParseHttpAddress(const std::string& Url) {
    const std::size_t SchemeEnd = Url.find("://");
    if (SchemeEnd == std::string::npos) {
        Fail("URL rejected: Malformed input to a URL function");
    }
    THttpAddress Address;
    const std::string Scheme = Url.substr(0, SchemeEnd);
    if (EqualsNoCase(Scheme, "https")) {
        Address.Secure = true;
    } else if (!EqualsNoCase(Scheme, "http")) {
        Fail("Protocol \"" + Scheme + "\" not supported", THttpFailureKind::RedirectElsewhere);
    }
    const std::size_t HostStart = SchemeEnd + 3;
    std::size_t HostEnd = Url.find_first_of("/?#", HostStart);
    if (HostEnd == std::string::npos) {
        HostEnd = Url.size();
    }
    std::string Authority = Url.substr(HostStart, HostEnd - HostStart);
    if (const std::size_t At = Authority.rfind('@'); At != std::string::npos) {
        Authority.erase(0, At + 1); // user information is not sent
    }
    std::string PortText;
    const std::size_t Bracket = Authority.rfind(']');
    const std::size_t Colon = Authority.rfind(':');
    if (Colon != std::string::npos && (Bracket == std::string::npos || Colon > Bracket)) {
        PortText = Authority.substr(Colon + 1);
        Authority.erase(Colon);
    }
    if (Authority.empty()) {
        Fail("URL rejected: No host part in the URL");
    }
    Address.Host = Authority;
    Address.Port = Address.Secure ? 443 : 80;
    if (!PortText.empty()) {
        const std::int64_t Port = ParseContentLength(PortText);
        if (Port < 1 || Port > 65535) {
            Fail("URL rejected: Port number was not a decimal number between 0 and 65535");
        }
        Address.Port = static_cast<int>(Port);
    }
    std::string Path = Url.substr(HostEnd);
    Path = Path.substr(0, Path.find('#'));
    if (Path.empty() || Path[0] == '?') {
        Path.insert(0, "/");
    }
    Address.PathAndQuery = Path;
    return Address;
}

std::string EncodeHttpUrl(const std::string& Url) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string Result;
    Result.reserve(Url.size());
    for (const char C : Url) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte == ' ' || Byte >= 0x80) {
            Result += '%';
            Result += Hex[Byte >> 4];
            Result += Hex[Byte & 15];
        } else {
            Result += C;
        }
    }
    return Result;
}

std::string ResolveHttpLocation(const std::string& Base, const std::string& Location) {
    if (Location.find("://") != std::string::npos &&
        Location.find("://") < Location.find_first_of("/?#")) {
        return Location;
    }
    const std::size_t SchemeEnd = Base.find("://");
    if (Location.starts_with("//")) {
        return Base.substr(0, SchemeEnd + 1) + Location;
    }
    std::size_t PathStart = Base.find_first_of("/?#", SchemeEnd + 3);
    if (PathStart == std::string::npos) {
        PathStart = Base.size();
    }
    const std::string Origin = Base.substr(0, PathStart);
    if (Location.starts_with("/")) {
        return Origin + Location;
    }
    std::string Path = Base.substr(PathStart);
    Path = Path.substr(0, Path.find_first_of("?#"));
    if (Location.starts_with("?")) {
        return Origin + (Path.empty() ? "/" : Path) + Location;
    }
    const std::size_t LastSlash = Path.rfind('/');
    return Origin + (LastSlash == std::string::npos ? "/" : Path.substr(0, LastSlash + 1)) +
           Location;
}

struct THttpClientBase::TOutcome {
    THttpResponseHead Head;
    bool EndedBySink = false;
    std::optional<double> HandshakeSeconds;
};

THttpClientBase::TOutcome THttpClientBase::Perform(const std::string& Url, THttpRequestKind Kind,
                                                   const std::atomic<bool>* Cancel,
                                                   IHttpBodySink* Sink) {
    if (Cancelled(Cancel)) {
        throw EAbort();
    }
    std::string Current = EncodeHttpUrl(Url);
    for (int Redirects = 0;; ++Redirects) {
        // Another scheme, typed or sent by a server, fails before it is asked.
        const THttpAddress Address = ParseHttpAddress(Current);
        TExchangeEvents Events(Kind, FFollowRedirects, Cancel, Sink);
        THttpExchangeEnd End;
        try {
            End = Exchange(THttpRequest{Kind, Current, FUserAgent}, Events);
        } catch (const EHttpError& E) {
            if (Cancelled(Cancel)) {
                throw EAbort();
            }
            switch (E.Kind()) {
            case THttpFailureKind::ConnectTimeout:
                throw EHttpError(E.what(), -1, E.Kind(),
                                 std::max(1L, FLimits.ConnectTimeoutMs / 1000));
            case THttpFailureKind::Stalled:
                throw EHttpError(E.what(), -1, E.Kind(), FLimits.StallTimeoutSeconds);
            case THttpFailureKind::NotHttp:
                // The client's text seldom says who answered so.
                throw EHttpError(std::string(E.what()) + " (" + Address.Host + " port " +
                                     std::to_string(Address.Port) + ")",
                                 -1, E.Kind());
            default:
                throw;
            }
        }
        if (Events.WasCancelled()) {
            throw EAbort();
        }
        if (!Events.EndedBySink() && Events.Redirected()) {
            if (Redirects == MaxRedirects) {
                Fail("Maximum (" + std::to_string(MaxRedirects) + ") redirects followed",
                     THttpFailureKind::TooManyRedirects);
            }
            Current = EncodeHttpUrl(ResolveHttpLocation(Current, Events.Head().Location));
            continue;
        }
        TOutcome Outcome{Events.Head(), Events.EndedBySink(), std::nullopt};
        // Over several hops a handshake time would say little.
        if (Redirects == 0) {
            Outcome.HandshakeSeconds = End.HandshakeSeconds;
        }
        return Outcome;
    }
}

THeadResult THttpClientBase::Head(const std::string& Url, const std::atomic<bool>* Cancel) {
    const TOutcome Outcome = Perform(Url, THttpRequestKind::Head, Cancel, nullptr);
    if (!IsSuccess(Outcome.Head.Status)) {
        ThrowStatus(Outcome.Head);
    }
    return THeadResult{Outcome.Head.Status, Outcome.Head.ContentLength};
}

std::int64_t THttpClientBase::RangeTotal(const std::string& Url, const std::atomic<bool>* Cancel) {
    const TOutcome Outcome = Perform(Url, THttpRequestKind::Range, Cancel, nullptr);
    switch (Outcome.Head.Status) {
    case 206: // the part asked for, and the whole length after the "/"
    case 416: // no part at all: an empty file says "bytes */0"
        return ContentRangeTotal(Outcome.Head.ContentRange);
    case 200: // ranges ignored: the whole file, announced as such
        return Outcome.Head.ContentLength;
    default:
        if (!IsSuccess(Outcome.Head.Status)) {
            ThrowStatus(Outcome.Head);
        }
        return -1;
    }
}

TGetResult THttpClientBase::Get(const std::string& Url, IHttpBodySink& Sink,
                                const std::atomic<bool>* Cancel) {
    const TOutcome Outcome = Perform(Url, THttpRequestKind::Get, Cancel, &Sink);
    if (!Outcome.EndedBySink && !IsSuccess(Outcome.Head.Status)) {
        ThrowStatus(Outcome.Head);
    }
    return TGetResult{Outcome.Head.Status, Outcome.EndedBySink, Outcome.HandshakeSeconds};
}

} // namespace zovorad
