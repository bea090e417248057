/*
 * Lays out the windows that show running work and ties their buttons and timer to the work's
 * context. Requests go from the buttons to the context as flags while the window stays open;
 * progress comes back the other way, taken out of the context at a timer tick and written into the
 * rows and the bar. A derived window sets ClientWidth before it adds rows and places the buttons,
 * because both are measured from it, and placing the buttons fixes the height.
 */
#include "forms/WorkWindows.h"

#include <stdexcept>

namespace zovorad {

namespace {

// The places shared by the work windows, in pixels at 96 dpi.
constexpr int Margin = 8;
constexpr int LineHeight = 13;
constexpr int RowStep = 17;
constexpr int CaptionWidth = 80;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

} // namespace

std::unique_ptr<TWorkWindow> TWorkView::MakeWindow(TWorkContext& Context,
                                                   const std::string& OwnerTitle,
                                                   int RefreshInterval) const {
    return std::make_unique<TProgressWindow>(*this, Context, OwnerTitle, RefreshInterval);
}

// ---------------------------------------------------------------------------
// TWorkWindow

TWorkWindow::TWorkWindow(TWorkContext& Context, bool CanStop, int RefreshInterval)
    : TForm(static_cast<IModalHost&>(*this)), FContext(Context) {
    // An unlisted Stop button still exists as a member, so Cancel and Stop can use it without
    // asking whether it is shown.
    if (CanStop) {
        FControls.Add(btnStop);
    }
    FControls.Add(btnCancel);
    FControls.Add(tmRefresh);
    btnStop.OnClick = [this] { Stop(); };
    btnCancel.OnClick = [this] { Cancel(); };
    tmRefresh.Name = "tmRefresh";
    tmRefresh.Interval = RefreshInterval;
    tmRefresh.OnTimer = [this] { Refresh(); };
}

// TForm is given this window as its modal host, so a try to show a form through it ends here with
// std::logic_error.
TModalResult TWorkWindow::ShowModal(TForm&) {
    throw std::logic_error("a work window is shown by the work runner");
}

void TWorkWindow::Cancel() {
    // The disabled button is the record that cancelling was asked for, so a second call changes
    // nothing.
    if (!btnCancel.Enabled()) {
        return;
    }
    // The work ends at its next look at the flag; the window stays until
    // it has.
    Say("Cancelling...");
    btnCancel.SetEnabled(false);
    btnStop.SetEnabled(false);
    FContext.Cancel();
}

void TWorkWindow::Stop() {
    if (!btnStop.Enabled()) {
        return;
    }
    Say("Stopping...");
    // Cancel stays enabled, so work that is slow to stop can still be cancelled.
    btnStop.SetEnabled(false);
    FContext.Stop();
}

void TWorkWindow::AddRows(const std::vector<TWorkRow>& Rows, int Top) {
    const int TextLeft = Margin + CaptionWidth + 6;
    for (const TWorkRow& Row : Rows) {
        // Rows already in FRows count too: with Top 29 the third row lands at 29 + 2 * 17 = 63.
        const int RowTop = Top + static_cast<int>(FRows.size()) * RowStep;
        // The controls live on the heap, so their addresses hold when Made is moved and when FRows
        // grows.
        TRow Made{std::make_unique<TLabel>(), std::make_unique<TLiveText>()};
        SetupLabel(*Made.Caption, "", Row.Caption.c_str(), Margin, RowTop, CaptionWidth,
                   LineHeight);
        Made.Caption->Name = Row.Name + "Caption";
        SetupControl(*Made.Text, Row.Name.c_str(), TextLeft, RowTop,
                     ClientWidth - Margin - TextLeft, LineHeight);
        Made.Text->Path = Row.IsPath;
        FControls.Add(*Made.Caption);
        FControls.Add(*Made.Text);
        FRows.push_back(std::move(Made));
    }
}

void TWorkWindow::SetRow(std::size_t Index, const std::string& Text) {
    TLiveText& Shown = Row(Index);
    Shown.SetText(Text);
    if (Shown.Path) {
        Shown.SetHint(Text); // shortened as it is drawn, whole in the hint
    }
}

void TWorkWindow::PlaceButtons(int Top) {
    const int CancelLeft = ClientWidth - Margin - ButtonWidth;
    SetupCaptioned(btnStop, "btnStop", "&Stop", CancelLeft - 6 - ButtonWidth, Top, ButtonWidth,
                   ButtonHeight, 0);
    SetupCaptioned(btnCancel, "btnCancel", "&Cancel", CancelLeft, Top, ButtonWidth, ButtonHeight,
                   1);
    btnCancel.Cancel = true;
    ClientHeight = Top + ButtonHeight + Margin;
}

// ---------------------------------------------------------------------------
// TProgressWindow

TProgressWindow::TProgressWindow(const TWorkView& View, TWorkContext& Context,
                                 const std::string& OwnerTitle, int RefreshInterval)
    : TWorkWindow(Context, View.CanStop, RefreshInterval) {
    Name = "ProgressDialog";
    Caption = !View.Title.empty()   ? View.Title
              : !OwnerTitle.empty() ? OwnerTitle
                                    : std::string(ApplicationTitle);
    // Its reference width; it grows with the font like every window.
    ClientWidth = 340;
    SetupControl(lblMessage, "lblMessage", Margin, Margin, ClientWidth - 2 * Margin, LineHeight);
    lblMessage.SetText(View.Message);
    const int FirstRowTop = Margin + LineHeight + 8;
    AddRows(View.Rows, FirstRowTop);
    const auto Rows = static_cast<int>(View.Rows.size());
    // Without rows the bar is at 8 + 13 + 8 = 29; with two rows it is at 29 + 34 + 4 = 67, and the
    // buttons at 67 + 15 + 10 = 92.
    const int BarTop = FirstRowTop + Rows * RowStep + (Rows > 0 ? 4 : 0);
    constexpr int BarHeight = 15;
    SetupControl(pbBusy, "pbBusy", Margin, BarTop, ClientWidth - 2 * Margin, BarHeight);
    PlaceButtons(BarTop + BarHeight + 10);
}

void TProgressWindow::Refresh() {
    if (const std::optional<TWorkProgress> Progress = FContext.TakeProgress()) {
        ShowProgress(*Progress);
    }
}

void TProgressWindow::ShowProgress(const TWorkProgress& Progress) {
    // Surplus values are dropped, and rows without a value keep their text.
    for (std::size_t I = 0; I < RowCount() && I < Progress.Values.size(); ++I) {
        SetRow(I, Progress.Values[I]);
    }
    // A negative percentage leaves the bar untouched, even after a known one was shown.
    if (Progress.Percent >= 0) {
        pbBusy.SetPosition(Progress.Percent);
    }
}

} // namespace zovorad
