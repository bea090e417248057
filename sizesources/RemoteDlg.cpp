#include "sizesources/RemoteDlg.h"

#include "sizesources/StringUtils.h"

#include <exception>
#include <memory>

namespace zovorad {

void TInlineBusyRunner::Run(const std::string& /*Message*/,
                            const std::function<void(const std::atomic<bool>& Cancel)>& Work) {
    const std::atomic<bool> Never{false};
    Work(Never);
}

TRemoteDialog::TRemoteDialog(IModalHost& Host, IMessageBoxes& Boxes, IHttpClientFactory& Http,
                             IBusyRunner& Runner)
    : TRemoteDialog(Host, Boxes, Http) {
    FRunner = &Runner;
}

TRemoteDialog::TRemoteDialog(IModalHost& Host, IMessageBoxes& Boxes, IHttpClientFactory& Http)
    : TForm(Host), FBoxes(Boxes), FHttp(Http), FRunner(nullptr) {
    Caption = "Remote file size";
    ClientWidth = 282;
    ClientHeight = 82;

    Label1.Name = "Label1";
    Label1.Caption = "Type &URL to remote file (HTTP/HTTPS):";
    Label1.FocusControl = &edtUrl;
    Label1.SetBounds(8, 8, 188, 13);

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

std::string TRemoteDialog::RequestUrl(const std::string& Text) {
    if (StrStartsWith("http://", Text, false) || StrStartsWith("https://", Text, false)) {
        return Text;
    }
    return "http://" + Text;
}

std::string TRemoteDialog::FailureText(const std::string& ErrorText, int Code) {
    return "Can not receive resource data.\r\n" + ErrorText + " (code: " + std::to_string(Code) +
           ").";
}

void TRemoteDialog::btnOkClick() {
    ModalResult = TModalResult::None;
    const std::unique_ptr<IHttpClient> Client = FHttp.CreateHttpClient();
    std::string ErrorText;
    int Code = -1;
    try {
        Client->SetUserAgent(UserAgent);
        Client->SetFollowRedirects(true);
        const std::string Url = RequestUrl(edtUrl.Text());
        THeadResult Result;
        const auto Request = [&](const std::atomic<bool>& Cancel) {
            Result = Client->Head(Url, &Cancel);
        };
        if (FRunner) {
            FRunner->Run("Receiving resource data...", Request);
        } else {
            TInlineBusyRunner().Run({}, Request);
        }
        FDataSize = Result.ContentLength;
        ModalResult = TModalResult::Ok;
        return;
    } catch (const EAbort&) {
        // The user stopped the request: the dialog stays as it was.
        return;
    } catch (const EHttpError& E) {
        ErrorText = E.what();
        Code = E.Code();
    } catch (const std::exception& E) {
        ErrorText = E.what();
    } catch (...) {
        ErrorText = "Unknown error";
    }
    FBoxes.MessageBox(FailureText(ErrorText, Code), ApplicationTitle, TMsgIcon::Error);
}

} // namespace zovorad
