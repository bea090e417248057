#include "speedsources/TimeDlg.h"

namespace zovorad {

namespace {

void SetupLabel(TLabel& Label, const char* Name, const char* Caption) {
    Label.Name = Name;
    Label.Caption = Caption;
}

} // namespace

TTimeDialog::TTimeDialog(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                         Extended AValue, TSizeUnit AUnit)
    : TForm(Host), edtDataSize(Locale, TValueKind::Real, 2), edtYears(Locale, TValueKind::Whole, 0),
      edtMonths(Locale, TValueKind::Whole, 0), edtWeeks(Locale, TValueKind::Whole, 0),
      edtDays(Locale, TValueKind::Whole, 0), edtHours(Locale, TValueKind::Whole, 0),
      edtMinutes(Locale, TValueKind::Whole, 0), edtSeconds(Locale, TValueKind::Whole, 0),
      FBoxes(Boxes) {
    // 1. The window and its controls; its created event runs DataChange.
    Caption = "Transfer time";
    ClientWidth = 282;
    ClientHeight = 210;

    SetupLabel(lblDataSize, "lblDataSize", "&Data size:");
    lblDataSize.FocusControl = &edtDataSize;
    edtDataSize.Name = "edtDataSize";
    cbSizeUnit.Name = "cbSizeUnit";
    cbSizeUnit.DropDownCount = 9;
    cbSizeUnit.AccessibleName = "Data size unit";
    cbUseNewSize.Name = "cbUseNewSize";
    cbUseNewSize.Caption = "&Use new data size in estimator";
    cbUseNewSize.SetChecked(true);
    SetupLabel(GroupBox1, "GroupBox1", "Time");
    const struct {
        TLabel& Label;
        const char* LabelName;
        const char* Caption;
        TNumericField& Field;
        const char* FieldName;
        const char* SpokenName; // for the one-letter captions
    } TimeRows[] = {
        {Label2, "Label2", "&Y:", edtYears, "edtYears", "Years"},
        {Label3, "Label3", "&M:", edtMonths, "edtMonths", "Months"},
        {Label4, "Label4", "&W:", edtWeeks, "edtWeeks", "Weeks"},
        {Label5, "Label5", "D&ays:", edtDays, "edtDays", ""},
        {Label6, "Label6", "&Hours:", edtHours, "edtHours", ""},
        {Label7, "Label7", "Mi&nutes:", edtMinutes, "edtMinutes", ""},
        {Label8, "Label8", "&Seconds:", edtSeconds, "edtSeconds", ""},
    };
    for (const auto& Row : TimeRows) {
        SetupLabel(Row.Label, Row.LabelName, Row.Caption);
        Row.Label.FocusControl = &Row.Field;
        Row.Field.Name = Row.FieldName;
        Row.Field.AccessibleName = Row.SpokenName;
    }

    SetupDialogButtons(btnOk, btnCancel);
    btnOk.OnClick = [this] { btnOkClick(); };

    // All eight fields enforce the lower limit 0 from the start.
    edtDataSize.SetMinValue(0);
    edtDataSize.OnChange = [this] { DataChange(); };
    for (TNumericField* Field : TimeFields()) {
        Field->SetMinValue(0);
        Field->OnChange = [this] { DataChange(); };
    }
    cbSizeUnit.OnChange = [this] { cbSizeUnitChange(); };

    DataChange();

    // 2. to 6.
    FValue = AValue;
    FUnit = AUnit;
    for (int I = 0; I <= suExabytes; ++I) {
        cbSizeUnit.AddItem(SizeUnitName(static_cast<TSizeUnit>(I)));
    }
    cbSizeUnit.SetItemIndex(AUnit);
    cbSizeUnitChange();
    edtDataSize.SetValue(AValue);
}

std::array<TNumericField*, 7> TTimeDialog::TimeFields() {
    return {&edtYears, &edtMonths, &edtWeeks, &edtDays, &edtHours, &edtMinutes, &edtSeconds};
}

void TTimeDialog::cbSizeUnitChange() {
    edtDataSize.SetDecimals(cbSizeUnit.ItemIndex() == suBytes ? 0 : 2);
    DataChange();
}

void TTimeDialog::ApplyTimeLimits() {
    const auto Fields = TimeFields();
    std::size_t Leading = Fields.size();
    for (std::size_t I = 0; I < Fields.size(); ++I) {
        if (Fields[I]->Value() > 0) {
            Leading = I;
            break;
        }
    }
    if (Leading < Fields.size()) {
        for (std::size_t I = 0; I < Fields.size(); ++I) {
            if (I <= Leading) {
                Fields[I]->ClearMaxValue();
            } else {
                // A value above the cap drops to it at once; its change event
                // runs DataChange again, which finds the same leading field.
                Fields[I]->SetMaxValue(TimeCaps[I]);
            }
        }
    }
    for (TNumericField* Field : Fields) {
        Field->SetMinValue(0);
    }
}

void TTimeDialog::DataChange() {
    ApplyTimeLimits();

    const Extended Size = edtDataSize.Value();
    cbUseNewSize.SetEnabled(Size != FValue || cbSizeUnit.ItemIndex() != FUnit);

    Extended Period = 0;
    for (TNumericField* Field : TimeFields()) {
        Period += Field->Value();
    }
    btnOk.SetEnabled(Size > 0 && Period > 0);
}

void TTimeDialog::btnOkClick() {
    // The dialog stays open unless the computation succeeds.
    ModalResult = TModalResult::None;
    try {
        // Whole counts through the signed 64-bit range: 2^63 or more is a
        // range error.
        const auto Whole = [](const TNumericField& Field) {
            return static_cast<std::uint64_t>(RoundToInt64(Field.Value()));
        };
        TTransferPeriod Period;
        Period.Years = Whole(edtYears);
        Period.Months = Whole(edtMonths);
        Period.Weeks = Whole(edtWeeks);
        Period.Days = Whole(edtDays);
        Period.Hours = Whole(edtHours);
        Period.Minutes = Whole(edtMinutes);
        Period.Seconds = edtSeconds.Value();

        const int UnitIndex = cbSizeUnit.ItemIndex();
        const auto SizeUnit = static_cast<TSizeUnit>(UnitIndex < 0 ? 0 : UnitIndex);
        const TTransferSpeed Speed = TimeToSpeed(edtDataSize.Value(), SizeUnit, Period);

        FSpeed = Speed;
        FSizeChanged = cbUseNewSize.Enabled() && cbUseNewSize.Checked();
        FValue = edtDataSize.Value();
        FUnit = SizeUnit;
        ModalResult = TModalResult::Ok;
    } catch (const ERangeError&) {
        FBoxes.MessageBox(RangeErrorText, ApplicationTitle, TMsgIcon::Error);
    }
}

} // namespace zovorad
