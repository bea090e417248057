#include "core/HttpClient.h"

#include "core/Errors.h"
#include "core/StringUtils.h"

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

} // namespace zovorad
