// The views take their proportions from the places of the models' controls,
// scaled to the desktop's font (forms/Placement.h): a widget follows its
// model's width, the main window's columns line up as the places do,
// and a larger font gives a larger window of the same proportions.
#include "platform/qt/QtViewKit.h"
#include "platform/qt/SpeedDialogViews.h"
#include "platform/qt/Zovorad.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/TimeDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

using namespace zovorad;

namespace {

// The main window as the program builds and lays it out.
struct TWindow {
    TZovoradOptions Options() {
        TZovoradOptions Result;
        Result.Boxes = &Boxes;
        Result.Locale = TLocaleSeparators{};
        return Result;
    }

    test::TRecordingMessageBoxes Boxes;
    TZovorad Program{Options()};

    TMainWindowView& Main() { return Program.Window(); }
    QWidget* Find(const char* Name) { return test::FindIn(Main(), QString::fromLatin1(Name)); }
};

// Builds the view of Form, lets Inspect look at it and closes it unshown.
void InspectView(TQtModalHost& Host, TForm& Form, const std::function<void(TQtDialog&)>& Inspect) {
    Host.OnDialogBuilt = [&](TQtDialog& Dialog) {
        Inspect(Dialog);
        Form.ModalResult = TModalResult::Cancel;
    };
    Form.Execute();
}

} // namespace

class ViewGeometryTest : public QObject {
    Q_OBJECT

private:
    // The windows start up as on a machine where the program never ran.
    test::TIsolatedSettings Settings;

private slots:
    // Each control's widget is as wide as its model's place, scaled: a
    // place made wider in the model makes the widget wider.
    void dialogWidgetsFollowTheirModelsWidths_data() {
        QTest::addColumn<QString>("Dialog");
        QTest::addColumn<QString>("Control");
        QTest::addColumn<int>("Width");
        // The list is at least as wide as its longest preset name needs,
        // which the model's own 266 is not: these places are wider still.
        for (const int Width : {700, 800}) {
            QTest::addRow("presets list %d", Width) << "presets"
                                                    << "ListView" << Width;
        }
        for (const int Width : {75, 120}) {
            QTest::addRow("presets OK %d", Width) << "presets"
                                                  << "btnOk" << Width;
            QTest::addRow("time unit list %d", Width) << "time"
                                                      << "cbSizeUnit" << Width;
        }
        for (const int Width : {122, 200}) {
            QTest::addRow("time data size %d", Width) << "time"
                                                      << "edtDataSize" << Width;
        }
        for (const int Width : {266, 330}) {
            QTest::addRow("time group box %d", Width) << "time"
                                                      << "grpTime" << Width;
        }
    }

    void dialogWidgetsFollowTheirModelsWidths() {
        QFETCH(QString, Dialog);
        QFETCH(QString, Control);
        QFETCH(int, Width);
        test::TRecordingMessageBoxes Boxes;
        TQtModalHost Host(Boxes);
        RegisterSpeedDialogViews(Host);
        std::unique_ptr<TForm> Form;
        if (Dialog == QLatin1String("presets")) {
            Form = std::make_unique<TPresetsDialog>(Host);
        } else {
            Form = std::make_unique<TTimeDialog>(Host, Boxes, TLocaleSeparators{}, 0, suMegabytes);
        }
        TControl* Model = nullptr;
        if (auto* Presets = dynamic_cast<TPresetsDialog*>(Form.get())) {
            Model = Control == QLatin1String("ListView")
                        ? static_cast<TControl*>(&Presets->ListView)
                        : &Presets->btnOk;
        } else {
            auto* Time = dynamic_cast<TTimeDialog*>(Form.get());
            for (TControl* Candidate : std::initializer_list<TControl*>{
                     &Time->cbSizeUnit, &Time->edtDataSize, &Time->grpTime}) {
                if (Candidate->Name == Control.toStdString()) {
                    Model = Candidate;
                }
            }
        }
        QVERIFY(Model);
        Model->Width = Width;
        int Expected = 0;
        int Used = 0;
        InspectView(Host, *Form, [&](TQtDialog& View) {
            // From its left edge to its right edge, scaled as placed.
            Expected = View.Scale().Across(Model->Left + Width) - View.Scale().Across(Model->Left);
            Used = test::FindIn(View, Control)->minimumWidth();
        });
        QCOMPARE(Used, Expected);
    }

    // The top four rows share the columns of the efficiency row: edges
    // that line up in the model line up on screen.
    void mainWindowColumnsLineUpAsThePlacesDo_data() {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<QString>("LeftWith");
        QTest::addColumn<QString>("RightWith");
        for (const auto& [Field, Unit, Menu] :
             {std::tuple{"edtDataSize", "cbSizeUnit", "btnDataSize"},
              std::tuple{"edtTransferSpeed", "cbTransferUnit", "btnTransferCalc"},
              std::tuple{"edtBandwidth", "cbBandwidthUnit", "btnPresets"}}) {
            QTest::newRow(Field) << Field << "edtNetworkEfficiency"
                                 << "btn50";
            QTest::newRow(Unit) << Unit << "btn80"
                                << "btn90";
            QTest::newRow(Menu) << Menu << "btn95"
                                << "lblPercent";
        }
    }

    void mainWindowColumnsLineUpAsThePlacesDo() {
        QFETCH(QString, Control);
        QFETCH(QString, LeftWith);
        QFETCH(QString, RightWith);
        TWindow Window;
        const QRect Place = Window.Find(qPrintable(Control))->geometry();
        QCOMPARE(Place.left(), Window.Find(qPrintable(LeftWith))->geometry().left());
        QCOMPARE(Place.right(), Window.Find(qPrintable(RightWith))->geometry().right());
    }

    // The efficiency row's controls and the bottom buttons are at least
    // as wide as their places, scaled; the two result fields share their
    // row as their places do (97 to 128).
    void mainWindowWidthsFollowThePlaces() {
        TWindow Window;
        const TQtScale Scale(Window.Main());
        for (const char* Name : {"edtNetworkEfficiency", "btn50", "btn95", "btnHelp", "btnClear"}) {
            const TControl* Model = Window.Main().Form().FindControl(Name);
            QVERIFY2(Window.Find(Name)->width() >= Scale(Model->Width), Name);
        }
        const double Share = double(Window.Find("edtActualSpeed")->width()) /
                             Window.Find("edtContentLength")->width();
        QVERIFY2(std::abs(Share - 97.0 / 128.0) < 0.1, qPrintable(QString::number(Share)));
    }

    // Twice the font, about twice the window's width: margins, gaps and
    // widths all grow with it (heights follow the style's controls).
    void mainWindowGrowsWithTheFont() {
        const QFont Original = QApplication::font();
        auto SizeAt = [](int PixelSize) {
            QFont Font = QApplication::font();
            Font.setPixelSize(PixelSize);
            QApplication::setFont(Font);
            TWindow Window;
            return std::pair{Window.Main().size(), Window.Find("btnHelp")->minimumWidth()};
        };
        const auto [Small, SmallButton] = SizeAt(11);
        const auto [Large, LargeButton] = SizeAt(22);
        QApplication::setFont(Original);
        for (const double Ratio :
             {double(Large.width()) / Small.width(), double(LargeButton) / SmallButton}) {
            QVERIFY2(Ratio > 1.7 && Ratio < 2.3, qPrintable(QString::number(Ratio)));
        }
        QVERIFY(Large.height() > Small.height());
    }
};

QTEST_MAIN(ViewGeometryTest)
#include "ViewGeometryTest.moc"
