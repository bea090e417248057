// The estimator window with its outside world replaced: recorded message
// boxes, a scripted modal host and a text measure of fixed-width characters.
#pragma once

#include "tests/support/TestSupport.h"
#include "window/EstimatorForm.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad::test {

// Every character is CharWidth pixels wide.
class TFixedWidthMeasure : public ITextMeasure {
public:
    int TextWidth(const std::string& Text) override {
        if (!Failure.empty()) {
            throw std::runtime_error(Failure);
        }
        return static_cast<int>(Text.size()) * CharWidth;
    }
    int FieldInnerWidth(const TControl& Field) override {
        return Field.Name == "edtContentLength" ? LengthInnerWidth : InnerWidth;
    }

    int CharWidth = 6;
    int InnerWidth = 310;
    int LengthInnerWidth = 1000; // every byte count fits unless a test narrows it
    std::string Failure;         // when set, measuring fails with this text
};

// The user types Text into a field, replacing what it shows, and moves on
// to the next control.
inline void Type(TNumericField& Field, const std::string& Text) {
    ASSERT_TRUE(Field.UserEdit(Text)) << Field.Name << " refused " << Text;
    Field.UserFinishEdit();
}

// The user chooses the entry Caption in a list.
inline void Choose(TComboBox& List, const std::string& Caption) {
    for (int I = 0; I < static_cast<int>(List.Items().size()); ++I) {
        if (List.Items()[I] == Caption) {
            List.UserSelect(I);
            return;
        }
    }
    FAIL() << List.Name << " has no entry " << Caption;
}

// Counts every run of Calculate, whoever calls it.
class TCountingEstimatorForm : public TEstimatorForm {
public:
    explicit TCountingEstimatorForm(const TEstimatorServices& Services) : TEstimatorForm(Services) {
        OnCalculate = [this] { ++Calculations; };
    }
    int Calculations = 0;
};

class TMainWindow {
public:
    explicit TMainWindow(const TLocaleSeparators& ALocale = {".", ","})
        : Locale(ALocale), Services{Boxes, Measure, Locale, Host}, Form(Services) {
        for (TNumericField* Field : {&Form.edtDataSize, &Form.edtTransferSpeed, &Form.edtBandwidth,
                                     &Form.edtNetworkEfficiency}) {
            auto Handler = Field->OnChange;
            Field->OnChange = [this, Field, Handler] {
                ChangeEvents.push_back(Field->Name);
                Handler();
            };
        }
    }

    void Type(TNumericField& Field, const std::string& Text) { test::Type(Field, Text); }
    void Choose(TComboBox& List, const std::string& Caption) { test::Choose(List, Caption); }
    static std::string Unit(const TComboBox& List) {
        return List.ItemIndex() < 0 ? std::string() : List.Items()[List.ItemIndex()];
    }

    // Starts counting anew.
    void ResetCounts() {
        Form.Calculations = 0;
        ChangeEvents.clear();
    }

    TRecordingMessageBoxes Boxes;
    TFixedWidthMeasure Measure;
    TLocaleSeparators Locale;
    TScriptedHost Host;
    TEstimatorServices Services;
    TCountingEstimatorForm Form;
    std::vector<std::string> ChangeEvents; // names of the fields whose value changed
};

// Everything the user can see of the window, one line a control.
inline std::string Snapshot(TEstimatorForm& Form) {
    std::ostringstream Out;
    for (TControl* Control : Form.Controls()) {
        Out << Control->Name << (Control->Enabled() ? "" : " disabled")
            << (Control->Visible() ? "" : " hidden") << " hint=" << Control->Hint();
        if (auto* Field = dynamic_cast<TNumericField*>(Control)) {
            Out << " text=" << Field->Text() << " decimals=" << Field->Decimals();
        } else if (auto* List = dynamic_cast<TComboBox*>(Control)) {
            Out << " unit=" << TMainWindow::Unit(*List);
        } else if (auto* Result = dynamic_cast<TResultField*>(Control)) {
            Out << " text=" << Result->Text();
        } else if (auto* Button = dynamic_cast<TButton*>(Control)) {
            Out << (Button->Pressed() ? " pressed" : "");
        } else if (auto* Item = dynamic_cast<TMenuItem*>(Control)) {
            Out << (Item->Checked() ? " checked" : "");
        }
        Out << '\n';
    }
    return Out.str();
}

struct TResults {
    std::string Speed, Length, LengthHint, Eta, EtaHint;
    bool operator==(const TResults&) const = default;
    friend std::ostream& operator<<(std::ostream& Out, const TResults& R) {
        return Out << "{" << R.Speed << " | " << R.Length << " | " << R.LengthHint << " | " << R.Eta
                   << " | " << R.EtaHint << "}";
    }
};

inline TResults Results(const TEstimatorForm& Form) {
    return {Form.edtActualSpeed.Text(), Form.edtContentLength.Text(), Form.edtContentLength.Hint(),
            Form.edtEstimatedTime.Text(), Form.edtEstimatedTime.Hint()};
}

} // namespace zovorad::test
