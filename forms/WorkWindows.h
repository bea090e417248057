// The windows that show long work while it runs (IWorkRunner): models with
// control lists, built by a front end as every dialog is, but shown by its
// work runner beside the dialog that started the work, never by a modal
// host.
#pragma once

#include "forms/Controls.h"
#include "forms/WorkRunner.h"

#include <memory>
#include <string>
#include <vector>

namespace zovorad {

// A window that shows a piece of work: what it has done so far, refreshed
// every RefreshInterval milliseconds by its timer, with Stop where the work
// can end early and Cancel. Stop, Cancel, Esc and the close box only tell
// the work, once each; the window stays until the work has ended.
class TWorkWindow : private IModalHost, public TForm {
public:
    TWorkWindow(TWorkContext& Context, bool CanStop, int RefreshInterval);

    // The window's own name (its widget's object name).
    std::string Name;

    TButton btnStop{this}; // listed only where the work can end early
    TButton btnCancel{this};
    TTimer tmRefresh;

    // Cancel, Esc and the close box: the work is to end promptly and no
    // result is taken.
    void Cancel();
    // Stop: the work is to end soon with what it has.
    void Stop();
    // Shows what the work did since the last refresh.
    virtual void Refresh() = 0;

    // The text of a row (AddRows), in their order.
    TLiveText& Row(std::size_t Index) const { return *FRows.at(Index).Text; }
    std::size_t RowCount() const { return FRows.size(); }

protected:
    // Says what the window does now ("Cancelling..."); some windows do not.
    virtual void Say(const std::string& /*Text*/) {}
    // Rows of a caption and a text that the work changes, from Top down;
    // the texts reach the window's right margin (ClientWidth is set).
    void AddRows(const std::vector<TWorkRow>& Rows, int Top);
    void SetRow(std::size_t Index, const std::string& Text);
    // Stop and Cancel side by side at the right, their tops at Top; the
    // window ends below them.
    void PlaceButtons(int Top);

    TWorkContext& FContext;

private:
    TModalResult ShowModal(TForm& Form) override;

    struct TRow {
        std::unique_ptr<TLabel> Caption;
        std::unique_ptr<TLiveText> Text;
    };
    std::vector<TRow> FRows;
};

// The progress window of a piece of work: its message, its detail rows, a
// bar (busy until the work says how far it is), Stop where the work allows
// it, and Cancel. Cancel says "Cancelling...", Stop "Stopping...". Its
// title is the view's, else the title of the window it stands over, else
// the application's.
class TProgressWindow : public TWorkWindow {
public:
    TProgressWindow(const TWorkView& View, TWorkContext& Context, const std::string& OwnerTitle,
                    int RefreshInterval);

    TListed<TLiveText> lblMessage{FControls};
    TListed<TProgressBar> pbBusy{FControls};

    void Refresh() override;
    // Shows Progress: the rows' texts and how far the bar is.
    void ShowProgress(const TWorkProgress& Progress);

protected:
    void Say(const std::string& Text) override { lblMessage.SetText(Text); }
};

} // namespace zovorad
