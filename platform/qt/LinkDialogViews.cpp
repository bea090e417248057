/*
 * Builds the Qt views of two link dialogs and runs the round-trip measurement behind a progress
 * view. RegisterLinkDialogViews gives the modal host one builder per form type. A builder takes
 * widths and gaps from the form's own controls, so a change of the form's layout carries over to
 * the widgets; rows go in from top to bottom, then the buttons, and Frame.Finish comes last.
 * TQtProbeRunner::Run stands apart from the builders: it describes the progress rows, then has
 * FWorker run Work with a cancel flag and a report function.
 */
#include "platform/qt/LinkDialogViews.h"

#include "platform/qt/QtControls.h"
#include "platform/qt/QtDialogFrame.h"
#include "platform/qt/QtModalHost.h"
#include "speedsources/ProtocolOverheadDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zovorad {

namespace {

constexpr int Gap = TQtDialogFrame::Gap;

void BuildRoundTripView(TRoundTripDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    Frame.Root()->addWidget(Frame.Label(Form.lblHost));
    Frame.AddGap(Form.lblHost, Form.edtHost);
    Frame.Root()->addWidget(Frame.Edit(Form.edtHost));
    Frame.AddGap(Form.edtHost, Form.lblExplanation);
    QLabel* Explanation = Frame.Label(Form.lblExplanation);
    // Wrapping has to be on before heightForWidth is asked, which then counts the wrapped lines;
    // the minimum height keeps the layout from cutting the last ones off.
    Explanation->setWordWrap(true);
    // Wrapped at the width of its place, however wide the font.
    Explanation->setFixedWidth(Frame.Width(Form.lblExplanation));
    Explanation->setMinimumHeight(Explanation->heightForWidth(Frame.Width(Form.lblExplanation)));
    Frame.Root()->addWidget(Explanation);
    Frame.AddGap(Form.lblExplanation, Form.btnOk);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtHost, &Form.btnOk, &Form.btnCancel});
}

void BuildProtocolOverheadView(TProtocolOverheadDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    const TQtScale& S = Frame.Scale();
    auto* Grid = new QGridLayout;
    Grid->setHorizontalSpacing(S(Gap));
    Grid->setVerticalSpacing(S(Gap));
    // Margin and gap are taken off because they lie left of the second column as well. With Left
    // 180, a margin of 12 and a gap of 8 the captions get 160, and the fields start at 180 again.
    Grid->setColumnMinimumWidth(0, S(Form.edtMtu.Left - TQtDialogFrame::Margin - Gap));
    // Spare width goes to the captions, which keeps the fields at the right edge.
    Grid->setColumnStretch(0, 1);
    const auto Combo = [&](TComboBox& Model) {
        auto* Widget = new QComboBox(&Dialog);
        Frame.Binder().Bind(Model, Widget);
        Widget->setMinimumWidth(Frame.Width(Model));
        return Widget;
    };
    Grid->addWidget(Frame.Label(Form.lblMtu), 0, 0);
    Grid->addWidget(Frame.Numeric(Form.edtMtu, 6), 0, 1);
    Grid->addWidget(Frame.Label(Form.lblIpVersion), 1, 0);
    Grid->addWidget(Combo(Form.cbIpVersion), 1, 1);
    auto* Timestamps = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.chkTcpTimestamps, Timestamps);
    Grid->addWidget(Timestamps, 2, 0, 1, 2);
    Grid->addWidget(Frame.Label(Form.lblTunnel), 3, 0);
    Grid->addWidget(Combo(Form.cbTunnel), 3, 1);
    Frame.Root()->addLayout(Grid);

    Frame.AddGap(Form.cbTunnel, Form.lblEfficiency);
    auto* Result = new QGridLayout;
    Result->setHorizontalSpacing(S(Gap));
    Result->setVerticalSpacing(S(Gap));
    // The same formula as for the input grid, so the results line up with the fields above them.
    Result->setColumnMinimumWidth(0, S(Form.edtMtu.Left - TQtDialogFrame::Margin - Gap));
    Result->setColumnStretch(0, 1);
    Result->addWidget(Frame.Label(Form.lblEfficiencyCaption), 0, 0);
    QLabel* Efficiency = Frame.Label(Form.lblEfficiency);
    // A changed copy of the label's own font, so only the weight differs.
    QFont Bold = Efficiency->font();
    Bold.setBold(true);
    Efficiency->setFont(Bold);
    Efficiency->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Efficiency->setMinimumWidth(Frame.Width(Form.lblEfficiency));
    Result->addWidget(Efficiency, 0, 1);
    QLabel* Details = Frame.Label(Form.lblFrame);
    Details->setWordWrap(true);
    Result->addWidget(Details, 1, 0, 1, 2);
    QLabel* Applied = Frame.Label(Form.lblApplied);
    Applied->setWordWrap(true);
    Result->addWidget(Applied, 2, 0, 1, 2);
    Frame.Root()->addLayout(Result);

    Frame.AddGap(Form.lblApplied, Form.btnOk);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtMtu, &Form.cbIpVersion, &Form.chkTcpTimestamps, &Form.cbTunnel,
                  &Form.btnOk, &Form.btnCancel});
}

} // namespace

void RegisterLinkDialogViews(TQtModalHost& Host) {
    Host.Register<TRoundTripDialog>(BuildRoundTripView);
    Host.Register<TProtocolOverheadDialog>(BuildProtocolOverheadView);
}

void TQtProbeRunner::Run(
    const std::string& Message, int Steps,
    const std::function<void(const std::atomic<bool>& Cancel, const TProbeReport& Report)>& Work) {
    TWorkView View;
    View.Title = QStringLiteral("Measuring round trip");
    View.Message = ToQString(Message);
    View.Rows = {{.Name = QStringLiteral("lblConnections"),
                  .Caption = QStringLiteral("Connections:"),
                  .IsPath = false},
                 {.Name = QStringLiteral("lblLastHandshake"),
                  .Caption = QStringLiteral("Last handshake:"),
                  .IsPath = false}};
    const auto Progress = [Steps](int Done, const QString& Last) {
        TWorkProgress Result;
        // In the order of View.Rows: the count first, then the last handshake.
        Result.Values = {QStringLiteral("%1 of %2").arg(Done).arg(Steps), Last};
        // Integer division: 3 of 8 steps give 37. Without a positive step count there is nothing
        // to divide by, and -1 takes the place of a percentage.
        Result.Percent = Steps > 0 ? Done * 100 / Steps : -1;
        return Result;
    };
    // These lambdas refer to Progress and Work of this call, so they must not be used once it has
    // returned.
    FWorker.Run(View, [&](TWorkContext& Context) {
        // Fills both rows before the first handshake has been reported.
        Context.Report(Progress(0, QStringLiteral("-")));
        Work(Context.CancelFlag(), [&](int Done, const std::string& Last) {
            Context.Report(Progress(Done, ToQString(Last)));
        });
    });
}

} // namespace zovorad
