// Work beside the windows: on a thread of its own, its end posted to the
// window thread, its window driven with window messages while it runs.
#include "core/Errors.h"
#include "tests/gui/win32/WorkDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace zovorad;
using namespace std::chrono_literals;
using test::PumpUntil;
using test::TextIn;
using test::TWindowDriver;

namespace {

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

// Waits in the work until Done holds, at most 20 seconds.
void WaitInWork(const std::function<bool()>& Done) {
    const auto Deadline = std::chrono::steady_clock::now() + 20s;
    while (!Done() && std::chrono::steady_clock::now() < Deadline) {
        std::this_thread::sleep_for(5ms);
    }
}

enum class TEnding { Returns, Throws, CancelButton, Escape, CloseBox };

} // namespace

// What the work did reaches the caller on the window thread: its result,
// what it threw, and a cancel (by the button, Escape or the close box)
// over a normal return. Quick work shows no window; a cancelled one's
// window says so, stays until the work has ended, and goes then.
TEST(Win32Worker, PassesOnHowTheWorkEnded) {
    struct TCase {
        const char* Name;
        TEnding Ending;
        const char* Outcome;
    };
    const TCase Cases[] = {
        {"returns", TEnding::Returns, "done"},
        {"throws", TEnding::Throws, "error: disk on fire"},
        {"cancel button", TEnding::CancelButton, "aborted"},
        {"Escape", TEnding::Escape, "aborted"},
        {"close box", TEnding::CloseBox, "aborted"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const bool Cancels = C.Ending != TEnding::Returns && C.Ending != TEnding::Throws;
        test::TRecordingMessageBoxes Boxes;
        TWin32WorkerOptions Options;
        Options.ShowDelay = Cancels ? 0ms : 5000ms; // quick work shows no window
        TWin32Worker Worker(Boxes, Options);
        int Shown = 0;
        HWND Window = nullptr;
        Worker.OnWindowShown = [&](TWin32WorkWindow& W) {
            ++Shown;
            Window = W.Handle();
            EXPECT_EQ(Narrow(WindowText(W.Handle())), "Zovorad");
            EXPECT_EQ(TextIn(W, "lblMessage"), "Working...");
            EXPECT_TRUE(IsWindowVisible(W.Handle()));
            TWindowDriver D(&W.Binder());
            EXPECT_EQ(W.Find("btnStop"), nullptr); // this work cannot end early
            switch (C.Ending) {
            case TEnding::CancelButton:
                D.Click("btnCancel");
                break;
            case TEnding::Escape:
                test::DialogKey(W.Handle(), VK_ESCAPE);
                break;
            default:
                SendMessageW(W.Handle(), WM_CLOSE, 0, 0);
                break;
            }
            // It stays until the work has ended.
            EXPECT_TRUE(IsWindow(W.Handle()));
            EXPECT_FALSE(D.Enabled("btnCancel"));
            EXPECT_EQ(TextIn(W, "lblMessage"), "Cancelling...");
        };
        std::string Outcome;
        const auto WindowThread = std::this_thread::get_id();
        bool OnItsOwnThread = false;
        try {
            TWorkView View;
            View.Message = "Working...";
            Worker.Run(View, [&](TWorkContext& Context) {
                OnItsOwnThread = std::this_thread::get_id() != WindowThread;
                if (C.Ending == TEnding::Throws) {
                    throw std::runtime_error("disk on fire");
                }
                if (Cancels) {
                    WaitInWork([&] { return Context.Cancelled(); });
                }
            });
            Outcome = "done";
        } catch (const EAbort&) {
            Outcome = "aborted";
        } catch (const std::runtime_error& E) {
            Outcome = std::string("error: ") + E.what();
        }
        EXPECT_TRUE(OnItsOwnThread);
        EXPECT_EQ(Outcome, C.Outcome);
        EXPECT_EQ(Shown, Cancels ? 1 : 0);
        if (Window) {
            EXPECT_FALSE(IsWindow(Window)); // no window left behind
        }
        EXPECT_TRUE(Boxes.Messages.empty());
    }
}

// Work that can end early: its window shows its title, rows and how far
// it has come, refreshed while it runs; Stop lets it end with what it
// has, which is taken, while a Cancel after Stop still takes nothing.
TEST(Win32Worker, StopKeepsTheResultSoFar) {
    for (bool CancelAfterStop : {false, true}) {
        SCOPED_TRACE(CancelAfterStop ? "stop, then cancel" : "stop");
        test::TRecordingMessageBoxes Boxes;
        TWin32WorkerOptions Options;
        Options.ShowDelay = 50ms;
        TWin32Worker Worker(Boxes, Options);
        TWorkView View;
        View.Title = "Transfer speed";
        View.Message = "Receiving...";
        View.Rows = {{.Name = "lblReceived", .Caption = "Received:", .IsPath = false},
                     {.Name = "lblFolder", .Caption = "Folder:", .IsPath = true}};
        View.CanStop = true;
        const std::string Folder = "C:\\a folder\\with a long way\\down to where\\the files are";
        bool Checked = false;
        Worker.OnWindowShown = [&](TWin32WorkWindow& W) {
            Checked = true;
            EXPECT_EQ(Narrow(WindowText(W.Handle())), "Transfer speed");
            EXPECT_EQ(TextIn(W, "lblMessage"), "Receiving...");
            HWND Bar = W.Find("pbBusy");
            // The bar follows the work's percent once its timer has run.
            EXPECT_TRUE(PumpUntil([&] { return SendMessageW(Bar, PBM_GETPOS, 0, 0) == 40; }));
            EXPECT_EQ(TextIn(W, "lblReceived"), "40 of 100 bytes");
            EXPECT_EQ(TextIn(W, "lblFolder"), Folder); // shortened only as it is drawn
            EXPECT_EQ(W.Binder().TooltipOf(W.Find("lblFolder")), Folder);
            EXPECT_EQ(SendMessageW(Bar, PBM_GETRANGE, FALSE, 0), 100);
            EXPECT_FALSE(GetWindowLongPtrW(Bar, GWL_STYLE) & PBS_MARQUEE);
            // The rows' texts stand inside the window.
            RECT Client{};
            GetClientRect(W.Handle(), &Client);
            const RECT Path = test::PlaceIn(W.Handle(), W.Find("lblFolder"));
            EXPECT_LE(Path.right, Client.right);
            EXPECT_GT(Path.left, test::PlaceIn(W.Handle(), W.Find("lblFolderCaption")).right);

            TWindowDriver D(&W.Binder());
            D.Click("btnStop");
            // It stays until the work has ended; Cancel is still there.
            EXPECT_TRUE(IsWindow(W.Handle()));
            EXPECT_FALSE(D.Enabled("btnStop"));
            EXPECT_TRUE(D.Enabled("btnCancel"));
            EXPECT_EQ(TextIn(W, "lblMessage"), "Stopping...");
            if (CancelAfterStop) {
                D.Click("btnCancel");
            }
        };
        int Received = 0;
        bool Aborted = false;
        try {
            Worker.Run(View, [&](TWorkContext& Context) {
                while (!Context.Stopped() && !Context.Cancelled()) {
                    Context.Report({{"40 of 100 bytes", Folder}, 40});
                    WaitInWork([&] { return Context.Stopped() || Context.Cancelled(); });
                }
                Received = Context.Stopped() ? 40 : 0; // 0: the Stop never came
            });
        } catch (const EAbort&) {
            Aborted = true;
        }
        EXPECT_TRUE(Checked);
        EXPECT_EQ(Aborted, CancelAfterStop);
        EXPECT_EQ(Received, 40); // the work ended normally either way
    }
}

namespace {

// What the thread's timer saw while the worker waited without a window.
HCURSOR CursorSeen = nullptr;
std::atomic<bool> CursorLooked{false};

void CALLBACK LookAtTheCursor(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    CursorSeen = GetCursor();
    CursorLooked = true;
}

} // namespace

// Until the window comes, the window thread goes on with its timers under
// a wait cursor, which goes with the work.
TEST(Win32Worker, WaitsUnderAWaitCursorBeforeTheWindowComes) {
    test::TRecordingMessageBoxes Boxes;
    TWin32WorkerOptions Options;
    Options.ShowDelay = 10s;
    TWin32Worker Worker(Boxes, Options);
    bool Shown = false;
    Worker.OnWindowShown = [&](TWin32WorkWindow&) { Shown = true; };
    const HCURSOR Arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(Arrow);
    CursorLooked = false;
    SetTimer(nullptr, 0, 10, LookAtTheCursor);
    Worker.Run(TWorkView{}, [](TWorkContext&) { WaitInWork([] { return CursorLooked.load(); }); });
    EXPECT_TRUE(CursorLooked);
    EXPECT_EQ(CursorSeen, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(GetCursor(), Arrow);
    EXPECT_FALSE(Shown);
}

// The program told to quit while work runs: the work is cancelled and
// waited for, no result is taken, and the quit goes on to the program's
// own loop.
TEST(Win32Worker, AQuitWhileWorkRunsCancelsItAndIsPassedOn) {
    test::TRecordingMessageBoxes Boxes;
    TWin32WorkerOptions Options;
    Options.ShowDelay = 0ms;
    TWin32Worker Worker(Boxes, Options);
    Worker.OnWindowShown = [](TWin32WorkWindow&) { PostQuitMessage(7); };
    bool Cancelled = false;
    EXPECT_THROW(Worker.Run(TWorkView{},
                            [&](TWorkContext& Context) {
                                WaitInWork([&] { return Context.Cancelled(); });
                                Cancelled = Context.Cancelled();
                            }),
                 EAbort);
    EXPECT_TRUE(Cancelled);
    MSG Quit{};
    ASSERT_TRUE(PeekMessageW(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(Quit.wParam, 7u);
}
