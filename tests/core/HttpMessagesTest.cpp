// What the user reads of an address and of a failed request: passwords
// hidden, a plain sentence first and the client's text as a detail.
#include "core/HttpClient.h"

#include <gtest/gtest.h>

namespace zovorad {
namespace {

TEST(AddressForDisplayTest, HidesThePasswordOnly) {
    const struct {
        const char* Url;
        const char* Shown;
    } Cases[] = {
        {"http://alice:s3cret@host/file", "http://alice:***@host/file"},
        {"HTTPS://alice:s3cret@host:8443/a?b=c", "HTTPS://alice:***@host:8443/a?b=c"},
        // Typed without a scheme, as the dialogs take it.
        {"alice:s3cret@host/file", "alice:***@host/file"},
        // A password holding '@' or ':' is hidden whole up to the host.
        {"http://alice:p@ss:w@host/", "http://alice:***@host/"},
        // No password: nothing to hide; an '@' after the host is no user.
        {"http://alice@host/file", "http://alice@host/file"},
        {"http://alice:@host/file", "http://alice:@host/file"},
        {"http://host/mail@example", "http://host/mail@example"},
        {"http://host:8080/file", "http://host:8080/file"},
        {"", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Url);
        EXPECT_EQ(AddressForDisplay(C.Url), C.Shown);
    }
}

TEST(AddressForDisplayTest, TextsQuotingTheAddressHideItToo) {
    const std::string Url = "http://alice:s3cret@host/file";
    EXPECT_EQ(HidePassword("The file at http://alice:s3cret@host/file is gone; alice:s3cret@host "
                           "said no.",
                           Url),
              "The file at http://alice:***@host/file is gone; alice:***@host said no.");
    EXPECT_EQ(HidePassword("Nothing secret here.", "http://host/file"), "Nothing secret here.");
}

TEST(HttpFailureMessageTest, APlainSentenceThenTheDetail) {
    using K = THttpFailureKind;
    const std::string Lead = "Cannot read the size of the remote file.";
    const struct {
        THttpFailure Failure;
        const char* Sentence; // what follows the lead
    } Cases[] = {
        {{"OpenSSL/3.0.19: error:0A00010B:SSL routines::wrong version number", -1, K::NotHttps},
         "The server did not answer HTTPS on that port: if it serves plain HTTP, begin the "
         "address with http://.\r\n\r\nDetails: OpenSSL/3.0.19: error:0A00010B:SSL "
         "routines::wrong version number"},
        {{"Operation too slow. Less than 1 bytes/sec transferred the last 60 seconds", -1,
          K::Stalled, 60},
         "The server sent nothing for 60 seconds, so the request was given up: try again "
         "later.\r\n\r\nDetails: Operation too slow. Less than 1 bytes/sec transferred the last "
         "60 seconds"},
        {{"Protocol \"file\" not supported or disabled in libcurl", -1, K::RedirectElsewhere},
         "The server sent the request on to an address that is neither HTTP nor HTTPS, which "
         "is not followed.\r\n\r\nDetails: Protocol \"file\" not supported or disabled in "
         "libcurl"},
        {{"Could not resolve host: nonexistent.invalid", -1, K::NameNotFound},
         "The host name in the address is not known: check its spelling and the network "
         "connection.\r\n\r\nDetails: Could not resolve host: nonexistent.invalid"},
        {{"Connection timed out after 30001 milliseconds", -1, K::ConnectTimeout, 30},
         "No connection to the server within 30 seconds: check the address and the network "
         "connection.\r\n\r\nDetails: Connection timed out after 30001 milliseconds"},
        // A status line says it all: no detail.
        {{"HTTP/1.1 404 Not Found", 404, K::Status},
         "The server has no file at this address (HTTP/1.1 404 Not Found): check the address."},
        {{"HTTP/1.1 503 Service Unavailable", 503, K::Status},
         "The server reported a fault of its own (HTTP/1.1 503 Service Unavailable): try again "
         "later."},
        {{"Received HTTP/0.9 when not allowed (host port 22)", -1, K::NotHttp},
         "The server did not answer in HTTP: check that the address and port belong to a web "
         "server.\r\n\r\nDetails: Received HTTP/0.9 when not allowed (host port 22)"},
        {{"Out of sockets", -1, K::Other}, "The request failed.\r\n\r\nDetails: Out of sockets"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Failure.Text);
        EXPECT_EQ(HttpFailureMessage(Lead, C.Failure, "http://host/file"),
                  Lead + " " + C.Sentence);
    }
}

TEST(HttpFailureMessageTest, AStatusCodeAloneMakesAStatusFailure) {
    EXPECT_EQ(EHttpError("HTTP/1.1 404 Not Found", 404).Kind(), THttpFailureKind::Status);
    EXPECT_EQ(EHttpError("Refused", -1).Kind(), THttpFailureKind::Other);
}

TEST(HttpFailureMessageTest, NeverShowsThePassword) {
    const std::string Url = "https://alice:s3cret@host/file";
    const std::string Message = HttpFailureMessage(
        "Cannot measure the download speed.",
        {"Failed to connect to alice:s3cret@host port 443", -1, THttpFailureKind::Refused}, Url);
    EXPECT_EQ(Message.find("s3cret"), std::string::npos) << Message;
    EXPECT_NE(Message.find("alice:***@host"), std::string::npos) << Message;
}

} // namespace
} // namespace zovorad
