// The download speed dialog over a substitute HTTP client, a measuring
// window played by the test and a clock moved by hand.
#include "speedsources/MeasureDlg.h"

#include "tests/speedsources/MeasureFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace zovorad::test {
namespace {

class MeasureDialogTest : public ::testing::Test {
protected:
    // The user types Url and presses OK.
    void TypeAndOk(TMeasureDialog& Dialog, const std::string& Url) {
        Dialog.edtUrl.UserEdit(Url);
        UserClick(Boxes, Dialog.btnOk);
    }
    // The dialog stays open with the address and no result, and shows one
    // message.
    void ExpectRefused(const TMeasureDialog& Dialog, const std::string& Url,
                       const std::string& Message) {
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
        EXPECT_EQ(Dialog.edtUrl.Text(), Url);
        EXPECT_EQ(Dialog.BytesPerSecond(), 0);
        EXPECT_EQ(Dialog.Speed().Description, "");
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, Message);
        EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    }

    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TLocaleSeparators Locale{".", ","};
    TFakeFactory Http;
    TFakeMeasureRunner Runner;
    TManualClock Clock;
    TMeasureFigures Live; // what the measuring window showed, where a test looks
};

TEST_F(MeasureDialogTest, FreshDialog) {
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    EXPECT_EQ(Dialog.Caption, "Measure download speed");
    EXPECT_EQ(Dialog.edtUrl.Text(), "");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.btnOk.ModalResult, TModalResult::None);
    EXPECT_TRUE(Dialog.btnOk.Default);
    EXPECT_TRUE(Dialog.btnCancel.Cancel);
    EXPECT_EQ(Dialog.edtSeconds.Kind(), TValueKind::Whole);
    EXPECT_EQ(Dialog.edtSeconds.Text(), "10");
    EXPECT_EQ(Dialog.edtSeconds.MinValue(), 1);
    EXPECT_EQ(Dialog.edtSeconds.MaxValue(), 600);

    // The limits hold whatever is typed.
    Dialog.edtSeconds.UserEdit("0");
    Dialog.edtSeconds.UserFinishEdit();
    EXPECT_EQ(Dialog.edtSeconds.Value(), 1);
    Dialog.edtSeconds.UserEdit("6000");
    Dialog.edtSeconds.UserFinishEdit();
    EXPECT_EQ(Dialog.edtSeconds.Value(), 600);

    Dialog.edtUrl.UserEdit("e");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.edtUrl.UserEdit("");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
}

// The rate counts from the first byte of the body to its last:
// connecting and waiting for the answer do not count, and neither do the
// bytes of the first arrival, which came before that clock started.
TEST_F(MeasureDialogTest, TheRateIsTheAverageOverTheBody) {
    // 128 KiB every tenth of a second (1.25 MiB/s), after two seconds of
    // set-up: 11 chunks, ten of them after the first.
    Http.Log.GetAnswer = TPacedBody{Clock, 2, 128 * 1024, 0.1, 11, {}};
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) { TypeAndOk(D, "example.com/big.iso"); });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 1280 * 1024, 1e-3);
    EXPECT_EQ(Dialog.Speed().Unit, tuMBps);
    EXPECT_NEAR(static_cast<double>(Dialog.Speed().Value), 1.25, 1e-9);
    EXPECT_TRUE(Boxes.Messages.empty());

    // One download, set up like the remote file request, released after it.
    EXPECT_EQ(Runner.Runs, 1);
    EXPECT_EQ(Http.Log.GetUrls, std::vector<std::string>{"http://example.com/big.iso"});
    EXPECT_EQ(Http.Log.UserAgents, std::vector<std::string>{"Dazuvi Zovorad 1.2"});
    EXPECT_EQ(Http.Log.FollowRedirects, std::vector<bool>{true});
    EXPECT_EQ(Http.Log.Alive, 0);
}

// The measuring time counts from the start of the request; the download
// ends there and its rate stands.
TEST_F(MeasureDialogTest, TheTimeLimitEndsAnEndlessBody) {
    int Chunks = 0;
    // 256 KiB every 0.1 s without end, after half a second of set-up.
    Http.Log.GetAnswer =
        TPacedBody{Clock, 0.5, 256 * 1024, 0.1, 0, [&](int Sent) { Chunks = Sent; }};
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Dialog.edtSeconds.UserEdit("3");
    TypeAndOk(Dialog, "https://example.com/endless");
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    // Chunks at 0.5, 0.6, ... 2.9 s: the one due at 3.0 s is not waited for.
    // The average runs up to the end of the measurement, 3.0 s.
    EXPECT_EQ(Chunks, 25);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 24 * 256 * 1024 / 2.5, 1e-3);
    EXPECT_EQ(Http.Log.GetUrls, std::vector<std::string>{"https://example.com/endless"});
}

TEST_F(MeasureDialogTest, StopKeepsTheRateSoFar) {
    Http.Log.GetAnswer = TPacedBody{Clock, 1, 512 * 1024, 0.25, 0, [&](int Sent) {
                                        if (Sent == 5) {
                                            Runner.Control->Stop();
                                        }
                                    }};
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    TypeAndOk(Dialog, "example.com/a");
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    // Five chunks of 512 KiB, four of them after the first, which came at
    // 1 s; Stop ends the measurement at 2.25 s.
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 4 * 512 * 1024 / 1.25, 1e-3);
    EXPECT_EQ(Dialog.Speed().Description, "1.6 MB/s");
}

// A server that stalls: the time it sends nothing counts against the
// average, live and in the rate that Stop keeps, up to the moment of Stop.
// Data that came in one burst measures nothing, however long the wait
// after it.
TEST_F(MeasureDialogTest, AStallAtTheEndCountsAndABurstMeasuresNothing) {
    const auto Stalling = [&](std::size_t Chunk, int Count, double Stall) {
        return [=, this](const std::string&, IHttpBodySink& Sink,
                         const std::atomic<bool>*) -> TGetResult {
            for (int Sent = 0; Sent < Count; ++Sent) {
                if (Sent > 0) {
                    Clock.Advance(0.1);
                }
                Sink.Received(Chunk);
            }
            Clock.Advance(Stall);
            Live = MeasureFigures(Runner.LastMeter->Snapshot());
            Runner.Control->Stop();
            EXPECT_FALSE(Sink.Continue());
            return {200, false, std::nullopt};
        };
    };
    // 10,000 bytes at once and then every tenth of a second up to 2 s,
    // 200,000 after the first; stalled until 5.9 s: 33,898 B/s.
    Http.Log.GetAnswer = Stalling(10000, 21, 3.9);
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    TypeAndOk(Dialog, "example.com/stalls");
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 200000 / 5.9, 1e-6);
    EXPECT_EQ(Dialog.Speed().Description, "33.1 KB/s");
    EXPECT_EQ(Live.AverageRate, "33.1 KB/s");
    EXPECT_TRUE(Boxes.Messages.empty());

    // 200,000 bytes in one piece, then nothing.
    Http.Log.GetAnswer = Stalling(200000, 1, 5.9);
    TMeasureDialog Burst(Host, Boxes, Locale, Http, Runner, Clock);
    TypeAndOk(Burst, "example.com/burst");
    EXPECT_EQ(Live.AverageRate, "-");
    ExpectRefused(Burst, "example.com/burst",
                  "Nothing was measured: all 195.31 KB of the download arrived in one burst, "
                  "within half a second, which shows the buffers on the way, not the speed of "
                  "the link. No rate was taken; please choose a larger file or another server.");
}

// A slow link with a steady rate is a measurement, however few bytes came.
TEST_F(MeasureDialogTest, ASteadySlowDownloadIsTaken) {
    const struct {
        const char* Name;
        TMultiples Multiples;
        std::size_t Chunk;
        int Count;
        const char* Speed;
    } Cases[] = {
        // 62 KB after the first arrival in 6.1 s... 63 chunks, 6.2 s.
        {"63 KB in 6.2 s", TMultiples::Binary, 1024, 63, "10 KB/s"},
        {"51.2 KB in 4.9 s, decimal", TMultiples::Decimal, 1024, 50, "10.24 KB/s"},
        {"5 KB in 0.5 s", TMultiples::Binary, 1024, 6, "10 KB/s"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Http.Log.GetAnswer = TPacedBody{Clock, 0, Case.Chunk, 0.1, Case.Count, {}};
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        Dialog.SetMultiples(Case.Multiples);
        TypeAndOk(Dialog, "example.com/slow");
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
        EXPECT_EQ(Dialog.Speed().Description, Case.Speed);
    }
    EXPECT_TRUE(Boxes.Messages.empty());
}

// The TCP handshake time that the download reports comes with the rate; a
// download that cannot tell it (through a proxy, after a redirect) gives
// none.
TEST_F(MeasureDialogTest, TheHandshakeTimeComesWithTheRate) {
    for (const std::optional<double> Handshake :
         {std::optional<double>(0.0213), std::optional<double>()}) {
        SCOPED_TRACE(Handshake ? "known" : "unknown");
        Http.Log.GetAnswer = [&, Handshake](const std::string& Url, IHttpBodySink& Sink,
                                            const std::atomic<bool>* Cancel) {
            TGetResult Result = TPacedBody{Clock, 0.1, 128 * 1024, 0.1, 11, {}}(Url, Sink, Cancel);
            Result.HandshakeSeconds = Handshake;
            return Result;
        };
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        TypeAndOk(Dialog, "example.com/a");
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
        ASSERT_EQ(Dialog.HandshakeSeconds().has_value(), Handshake.has_value());
        if (Handshake) {
            EXPECT_DOUBLE_EQ(static_cast<double>(*Dialog.HandshakeSeconds()), *Handshake);
        }
    }
}

TEST_F(MeasureDialogTest, CancelKeepsNothingAndSaysNothing) {
    Http.Log.GetAnswer = TPacedBody{Clock, 0, 512 * 1024, 0.25, 0, [&](int Sent) {
                                        if (Sent == 8) {
                                            Runner.Control->Cancel();
                                        }
                                    }};
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
        TypeAndOk(D, "example.com/a");
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        EXPECT_EQ(D.edtUrl.Text(), "example.com/a");
        UserClick(Boxes, D.btnCancel);
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.BytesPerSecond(), 0);
    EXPECT_EQ(Dialog.Speed().Description, "");
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Http.Log.Alive, 0);
}

// Every way a download can fail leaves the dialog open with the address and
// a message saying what happened.
TEST_F(MeasureDialogTest, FailuresAreExplainedAndTheDialogStays) {
    const auto Fails = [](int Code, const char* Text) {
        return [=](const std::string&, IHttpBodySink&, const std::atomic<bool>*) -> TGetResult {
            throw EHttpError(Text, Code);
        };
    };
    const struct {
        const char* Name;
        std::function<TGetResult(const std::string&, IHttpBodySink&, const std::atomic<bool>*)> Get;
        std::string Message;
    } Cases[] = {
        {"not found", Fails(404, "HTTP/1.1 404 Not Found"),
         "Cannot measure the download speed. The server has no file at this address (HTTP/1.1 "
         "404 Not Found): check the address."},
        {"refused",
         [](const std::string&, IHttpBodySink&, const std::atomic<bool>*) -> TGetResult {
             throw EHttpError("Failed to connect to 127.0.0.1 port 9: Connection refused", -1,
                              THttpFailureKind::Refused);
         },
         "Cannot measure the download speed. The server did not accept a connection: check the "
         "host and the port, and that the server is running.\r\n\r\nDetails: Failed to connect "
         "to 127.0.0.1 port 9: Connection refused"},
        // The server answered and then sent nothing for the whole time.
        {"nothing arrives", TPacedBody{Clock, 10, 1024, 0.1, 0, {}},
         "No data of the file arrived in 10 seconds: the file may be empty, or the server too "
         "busy. Try another address, or try again later."},
        // All at once, or all within half a second: no time to measure
        // them over.
        {"one burst", TPacedBody{Clock, 0, 16 * 1048576, 0.1, 1, {}},
         "Nothing was measured: all 16 MB of the download arrived in one burst, within half a "
         "second, which shows the buffers on the way, not the speed of the link. No rate was "
         "taken; please choose a larger file or another server."},
        {"fast file", TPacedBody{Clock, 0, 1048576, 0.1, 5, {}},
         "Nothing was measured: all 5 MB of the download arrived in one burst, within half a "
         "second, which shows the buffers on the way, not the speed of the link. No rate was "
         "taken; please choose a larger file or another server."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Boxes.Messages.clear();
        Http.Log.GetAnswer = Case.Get;
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        TypeAndOk(Dialog, "example.com/file");
        ExpectRefused(Dialog, "example.com/file", Case.Message);
        EXPECT_EQ(Http.Log.Alive, 0);
    }
}

// With decimal units on, the measuring window, the rate and the messages
// count in thousands.
TEST_F(MeasureDialogTest, SizesAndRatesFollowTheMultiples) {
    Http.Log.GetAnswer = TPacedBody{Clock, 0, 1024, 0.1, 4, {}};
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Dialog.SetMultiples(TMultiples::Decimal);
    TypeAndOk(Dialog, "example.com/file");
    ASSERT_NE(Runner.LastMeter, nullptr);
    EXPECT_EQ(Boxes.Messages.at(0).Text,
              "Nothing was measured: all 4.10 KB of the download arrived in one burst, within "
              "half a second, which shows the buffers on the way, not the speed of the link. No "
              "rate was taken; please choose a larger file or another server.");

    Http.Log.GetAnswer = TPacedBody{Clock, 0, 500 * 1000, 0.25, 8, {}};
    TypeAndOk(Dialog, "example.com/file");
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    // 3,500,000 bytes after the first arrival in 1.75 s.
    EXPECT_EQ(Dialog.Speed().Description, "2 MB/s");
}

// The address of each press of OK is offered next time, sent or not.
TEST_F(MeasureDialogTest, TheConfirmedAddressIsTheLastOneSent) {
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    EXPECT_EQ(Dialog.ConfirmedUrl(), "");
    TypeAndOk(Dialog, "ftp://example.com/a.iso");
    EXPECT_EQ(Dialog.ConfirmedUrl(), "ftp://example.com/a.iso");
}

// A password in the address goes to the server, never to the screen.
TEST_F(MeasureDialogTest, APasswordInTheAddressIsNeverShown) {
    Http.Log.GetAnswer = [](const std::string& Url, IHttpBodySink&,
                            const std::atomic<bool>*) -> TGetResult {
        throw EHttpError("Failed to connect to " + Url, -1, THttpFailureKind::Refused);
    };
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    TypeAndOk(Dialog, "alice:s3cret@example.com/file");
    EXPECT_EQ(Http.Log.GetUrls.back(), "http://alice:s3cret@example.com/file");
    const std::string& Text = Boxes.Messages.at(0).Text;
    EXPECT_EQ(Text.find("s3cret"), std::string::npos) << Text;
    EXPECT_NE(Text.find("http://alice:***@example.com/file"), std::string::npos) << Text;
}

TEST_F(MeasureDialogTest, OtherSchemesAreRefusedWithoutADownload) {
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    TypeAndOk(Dialog, "ftp://example.com/a.iso");
    ExpectRefused(Dialog, "ftp://example.com/a.iso",
                  "Only HTTP and HTTPS addresses are supported; this address begins with ftp://.");
    EXPECT_EQ(Http.Log.Created, 0);
    EXPECT_EQ(Runner.Runs, 0);
}

// The measuring window that a measurement makes: its rows show the meter's
// figures at each refresh and its chart the rate per quarter second, in the
// meter's multiples, under the highest rate so far.
TEST(MeasureWindow, RefreshShowsTheMetersFigures) {
    for (TMultiples Multiples : {TMultiples::Binary, TMultiples::Decimal}) {
        SCOPED_TRACE(Multiples == TMultiples::Binary ? "binary" : "decimal");
        TManualClock Clock;
        TRateMeter Meter(Clock, Multiples);
        TWorkContext Context;
        const std::unique_ptr<TWorkWindow> Made = TMeasureView(Meter).MakeWindow(Context, "", 250);
        auto& Window = dynamic_cast<TMeasureWindow&>(*Made);
        EXPECT_EQ(Window.Name, "MeasureWindow");
        EXPECT_EQ(Window.Caption, "Measuring download speed");
        EXPECT_EQ(Window.chtRate.Name, "RateChart");
        EXPECT_TRUE(Window.btnStop.Default);
        EXPECT_EQ(Window.btnStop.Hint(), "End the measurement now and keep its rate");
        EXPECT_TRUE(Window.btnCancel.Cancel);
        EXPECT_EQ(Window.tmRefresh.Interval, 250);

        Meter.Start();
        for (int I = 0; I < 12; ++I) {
            Clock.Advance(0.25);
            Meter.Add(100000 * (I % 3 + 1));
        }
        Window.tmRefresh.OnTimer();
        const TRateSnapshot Snapshot = Meter.Snapshot();
        const TMeasureFigures Figures = MeasureFigures(Snapshot, Multiples);
        const std::pair<const char*, std::string> Rows[] = {
            {"lblReceived", Figures.Received},
            {"lblElapsed", Figures.Elapsed},
            {"lblCurrentRate", Figures.CurrentRate},
            {"lblAverageRate", Figures.AverageRate}};
        ASSERT_EQ(Window.RowCount(), std::size(Rows));
        for (std::size_t I = 0; I < std::size(Rows); ++I) {
            EXPECT_EQ(Window.Row(I).Name, Rows[I].first);
            EXPECT_EQ(Window.Row(I).Text(), Rows[I].second);
        }
        EXPECT_EQ(Window.chtRate.Samples(), Snapshot.Samples);
        EXPECT_EQ(Window.chtRate.Scale(), TMeasureWindow::ChartScale(Snapshot.Samples, Multiples));
    }
}

TEST(MeasureWindow, ChartScaleIsTheHighestRate) {
    EXPECT_EQ(TMeasureWindow::ChartScale({}, TMultiples::Binary), "0 B/s");
    EXPECT_EQ(TMeasureWindow::ChartScale({0, 0}, TMultiples::Binary), "0 B/s");
    EXPECT_EQ(TMeasureWindow::ChartScale({1000, 3 * 1048576.0, 5}, TMultiples::Binary),
              MakeTransferSpeed(3 * 1048576.0, TMultiples::Binary).Description);
    EXPECT_EQ(TMeasureWindow::ChartScale({2e6, 1e6}, TMultiples::Decimal),
              MakeTransferSpeed(2e6, TMultiples::Decimal).Description);
}

// Stop keeps what was measured, Cancel nothing; each tells the work once
// and the window says nothing of it but its buttons.
TEST(MeasureWindow, StopAndCancelTellTheWork) {
    TManualClock Clock;
    TRateMeter Meter(Clock);
    TWorkContext Context;
    TMeasureWindow Window(Meter, Context, 250);
    Window.btnStop.Click();
    EXPECT_TRUE(Context.Stopped());
    EXPECT_FALSE(Window.btnStop.Enabled());
    EXPECT_TRUE(Window.btnCancel.Enabled());
    Window.Cancel(); // Esc, the close box
    EXPECT_TRUE(Context.Cancelled());
    EXPECT_FALSE(Window.btnCancel.Enabled());
    EXPECT_EQ(Window.ModalResult, TModalResult::None);
}

} // namespace
} // namespace zovorad::test
