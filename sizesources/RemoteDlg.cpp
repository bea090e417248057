#include "sizesources/RemoteDlg.h"

#include <memory>
#include <optional>

namespace zovorad {

TRemoteDialog::TRemoteDialog(IModalHost& Host, IMessageBoxes& Boxes, IHttpClientFactory& Http,
                             IBusyRunner& Runner)
    : TForm(Host), FBoxes(Boxes), FHttp(Http), FRunner(Runner) {
    Caption = "Remote file size";
    ClientWidth = 282;
    ClientHeight = 82;

    lblUrl.Name = "lblUrl";
    lblUrl.Caption = "Type &URL to remote file (HTTP/HTTPS):";
    lblUrl.FocusControl = &edtUrl;
    lblUrl.SetBounds(8, 8, 188, 13);

    edtUrl.Name = "edtUrl";
    edtUrl.SetBounds(8, 24, 266, 21);
    edtUrl.OnChange = [this] { edtUrlChange(); };

    // OK closes the dialog only when its click has found the size.
    SetupDialogButtons(btnOk, btnCancel, 51, TModalResult::None);
    btnOk.OnClick = [this] { btnOkClick(); };

    // The creation event.
    edtUrlChange();
}

void TRemoteDialog::edtUrlChange() {
    // A text of spaces counts as an address: the server will say what it
    // makes of it.
    btnOk.SetEnabled(!edtUrl.Text().empty());
}

std::string TRemoteDialog::FailureText(const THttpFailure& Failure, const std::string& Url) {
    return HttpFailureMessage(FailureLead, Failure, Url);
}

std::string TRemoteDialog::NoSizeText(const std::string& Url) {
    return "The server did not announce the size of the file at " + AddressForDisplay(Url) +
           ": enter the size by hand.";
}

std::string TRemoteDialog::TooLargeText(const std::string& Url) {
    return "The server announces a size for the file at " + AddressForDisplay(Url) +
           " that is larger than the largest size that can be estimated "
           "(9,223,372,036,854,775,807 bytes).";
}

std::int64_t TRemoteDialog::AnnouncedSize(IHttpClient& Client, const std::string& Url,
                                          const std::atomic<bool>& Cancel) {
    bool HeadRefused = false;
    bool HeadTooLarge = false;
    try {
        const THeadResult Head = Client.Head(Url, &Cancel);
        if (Head.ContentLength >= 0) {
            return Head.ContentLength;
        }
        HeadTooLarge = Head.ContentLength == HttpLengthTooLarge;
    } catch (const EHttpError& E) {
        // 405 Method Not Allowed, 501 Not Implemented: the server does not
        // take HEAD requests, but may still answer a GET.
        if (E.Code() != 405 && E.Code() != 501) {
            throw;
        }
        HeadRefused = true;
    }
    // No usable length in the headers: ask for the first byte, whose answer
    // names the whole length.
    // A length too large for the headers may still come as a usable total.
    const std::int64_t Unknown = HeadTooLarge ? HttpLengthTooLarge : -1;
    try {
        const std::int64_t Total = Client.RangeTotal(Url, &Cancel);
        return Total == -1 ? Unknown : Total;
    } catch (const EHttpError&) {
        if (HeadRefused) {
            throw; // the GET's failure is the one to report
        }
        return Unknown; // the file is there; its size is what the server keeps to itself
    }
}

void TRemoteDialog::btnOkClick() {
    ModalResult = TModalResult::None;
    const std::string Text = edtUrl.Text();
    FConfirmedUrl = Text;
    if (const std::string Refusal = UnsupportedAddressText(Text); !Refusal.empty()) {
        ShowDefaultError(FBoxes, Refusal);
        return;
    }
    const std::unique_ptr<IHttpClient> Client = FHttp.CreateHttpClient();
    const std::string Url = HttpRequestUrl(Text);
    std::int64_t Size = -1;
    std::optional<THttpFailure> Failure;
    try {
        Failure = HttpFailureOf([&] {
            Client->SetUserAgent(HttpUserAgent);
            Client->SetFollowRedirects(true);
            FRunner.Run("Receiving resource data...", [&](const std::atomic<bool>& Cancel) {
                Size = AnnouncedSize(*Client, Url, Cancel);
            });
        });
    } catch (const EAbort&) {
        // The user stopped the request: the dialog stays as it was.
        return;
    }
    if (Failure) {
        FBoxes.MessageBox(FailureText(*Failure, Url), ApplicationTitle, TMsgIcon::Error);
    } else if (Size == HttpLengthTooLarge) {
        FBoxes.MessageBox(TooLargeText(Url), ApplicationTitle, TMsgIcon::Error);
    } else if (Size < 0) {
        // Taken as a size this would wipe the user's: say so and stay.
        FBoxes.MessageBox(NoSizeText(Url), ApplicationTitle, TMsgIcon::Error);
    } else {
        FDataSize = Size;
        ModalResult = TModalResult::Ok;
    }
}

} // namespace zovorad
