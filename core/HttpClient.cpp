#include "core/HttpClient.h"

#include "core/Errors.h"
#include "core/StringUtils.h"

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
        return THttpFailure{E.what(), E.Code()};
    } catch (const std::exception& E) {
        return THttpFailure{E.what(), -1};
    } catch (...) {
        return THttpFailure{"Unknown error", -1};
    }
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

} // namespace zovorad
