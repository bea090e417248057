// The remote file size dialog: the user types the address of a file on an
// HTTP or HTTPS server; OK asks the server for the file's headers with a HEAD
// request (and, when they name no length, for its first byte) and offers the
// announced length as DataSize.
#pragma once

#include "core/HttpClient.h"
#include "forms/Controls.h"
#include "forms/WorkRunner.h"

#include <cstdint>
#include <string>

namespace zovorad {

class TRemoteDialog : public TForm {
public:
    // Http makes one client per press of OK; Runner carries the request off
    // the user-interface thread.
    TRemoteDialog(IModalHost& Host, IMessageBoxes& Boxes, IHttpClientFactory& Http,
                  IWorkRunner& Runner);

    TListed<TLabel> lblUrl{FControls};
    TListed<TEdit> edtUrl{FControls};
    TListed<TButton> btnOk{FControls, this};     // default (Enter); carries no result of its own
    TListed<TButton> btnCancel{FControls, this}; // cancel (Esc); closes with Cancel

    // The length announced by the server in the last successful request;
    // 0 until a request succeeds.
    std::int64_t DataSize() const { return FDataSize; }
    // The address as typed at the last press of OK; empty until then.
    const std::string& ConfirmedUrl() const { return FConfirmedUrl; }

    // OK is enabled exactly while the address is not empty.
    void edtUrlChange();
    // Requests the address; closes the dialog with OK once the server has
    // named the file's length, otherwise explains why not and stays open
    // with the address as typed.
    void btnOkClick();

    // The message shown for a failed request of Url: FailureLead, what
    // happened and what to try, and the client's text as a detail.
    static constexpr const char* FailureLead = "Cannot read the size of the remote file.";
    static std::string FailureText(const THttpFailure& Failure, const std::string& Url);
    // The message shown when the server answers but names no length.
    static std::string NoSizeText(const std::string& Url);
    // The message shown when the length named is beyond the signed 64-bit
    // range.
    static std::string TooLargeText(const std::string& Url);

    // The length of the file at Url: the Content-Length of a HEAD answer;
    // when it has none that is usable, or the server refuses HEAD (405,
    // 501), the whole length named by the answer to a request for the first
    // byte; -1 when neither names one, HttpLengthTooLarge when the length
    // named is too large and the first byte's answer names no usable one.
    static std::int64_t AnnouncedSize(IHttpClient& Client, const std::string& Url,
                                      const std::atomic<bool>& Cancel);

private:
    IMessageBoxes& FBoxes;
    IHttpClientFactory& FHttp;
    IWorkRunner& FRunner;
    std::int64_t FDataSize = 0;
    std::string FConfirmedUrl;
};

} // namespace zovorad
