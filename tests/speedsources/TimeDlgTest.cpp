/*
 * Drives the transfer time dialog as a user would, by typing, choosing units and clicking, and
 * checks the speed it works out from a data size and a period. Tests of the fields alone act on
 * the dialog directly; those that need OK or Cancel first register a script with the host and then
 * call Execute, during which the script runs. The time fields depend on one another: the largest
 * non-zero one leads, and the smaller ones below it get caps. After Execute the tests read speed,
 * size and unit back from the dialog, and the recorded message boxes show whether a range error
 * came up.
 */
#include "speedsources/TimeDlg.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::TRecordingMessageBoxes;
using test::TScriptedHost;
using test::UserClick;

// Holds what a dialog needs from outside. A dialog is a local of the test body, so it is destroyed
// before the host, boxes and locale it was built with.
class TimeDialogTest : public ::testing::Test {
protected:
    // Value and Unit become the reference that later edits are compared with: the check box is
    // enabled and a change is reported only when the fields differ from them. Multiples decides
    // whether a unit step is 1024, the default here, or 1000.
    std::unique_ptr<TTimeDialog> Open(Extended Value, TSizeUnit Unit,
                                      TMultiples Multiples = TMultiples::Binary) {
        return std::make_unique<TTimeDialog>(Host, Boxes, Locale, Value, Unit, Multiples);
    }

    // Types Text into a field as the user would.
    static void Type(TNumericField& Field, const std::string& Text) {
        // The assertion leaves only this helper, not the calling test, so after a refused text the
        // test runs on with the field's old state and may report further failures.
        ASSERT_TRUE(Field.UserEdit(Text)) << Field.Name << " refused " << Text;
    }

    // Scripts must be registered with Expect before Execute is called, since they run inside that
    // call.
    TScriptedHost Host;
    // Passed to the dialog and to UserClick alike; a test that expects no error checks that
    // Messages stays empty.
    TRecordingMessageBoxes Boxes;
    TLocaleSeparators Locale;
};

// Pins the state before any input: the size is filled in, the seven time fields are zero, and
// neither a speed nor a changed size is reported.
TEST_F(TimeDialogTest, OpensWithTheEstimatorsSizeAndNothingElse) {
    auto Dialog = Open(700, suMegabytes);

    EXPECT_EQ(Dialog->Caption, "Transfer time");
    EXPECT_EQ(Dialog->ClientWidth, 282);
    EXPECT_EQ(Dialog->ClientHeight, 210);
    EXPECT_EQ(Dialog->cbSizeUnit.Items(),
              (std::vector<std::string>{"B", "KB", "MB", "GB", "TB", "PB", "EB"}));
    // The unit enum doubles as the index into the list, so the order of the items and of the enum
    // values must stay the same.
    EXPECT_EQ(Dialog->cbSizeUnit.ItemIndex(), suMegabytes);
    EXPECT_EQ(Dialog->cbSizeUnit.DropDownCount, 9);
    EXPECT_EQ(Dialog->edtDataSize.Value(), 700);
    EXPECT_EQ(Dialog->edtDataSize.Text(), "700.00");
    EXPECT_EQ(Dialog->grpTime.Caption, "Time");
    EXPECT_EQ(Dialog->chkUseNewSize.Caption, "&Use new data size in estimator");
    // Checked and enabled are separate states: the mark is set from the start, but it has no
    // effect until the size or unit differs.
    EXPECT_TRUE(Dialog->chkUseNewSize.Checked());
    EXPECT_FALSE(Dialog->chkUseNewSize.Enabled()) << "size and unit are the constructor's";
    EXPECT_FALSE(Dialog->btnOk.Enabled()) << "the period is zero";
    EXPECT_EQ(Dialog->btnOk.ModalResult, TModalResult::Ok);
    EXPECT_TRUE(Dialog->btnOk.Default);
    EXPECT_EQ(Dialog->btnCancel.ModalResult, TModalResult::Cancel);
    EXPECT_TRUE(Dialog->btnCancel.Cancel);
    // TimeFields yields the fields from years down to seconds; the tables of caps and periods
    // further down rely on that order.
    for (TNumericField* Field : Dialog->TimeFields()) {
        EXPECT_EQ(Field->Kind(), TValueKind::Real) << Field->Name << " takes fractions";
        EXPECT_EQ(Field->Value(), 0) << Field->Name;
        EXPECT_TRUE(Field->MinEnforced()) << Field->Name;
        // No field leads while all are zero, so a fresh dialog has no upper limits; they appear
        // once a field rises above zero.
        EXPECT_FALSE(Field->MaxEnforced()) << Field->Name;
        EXPECT_EQ(Field->Increment, 0) << Field->Name << " has no up/down buttons";
    }
    EXPECT_EQ(Dialog->Speed().Description, "");
    EXPECT_EQ(Dialog->Speed().Value, 0);
    EXPECT_FALSE(Dialog->SizeChanged());
    // The calendar's year and month differ from the ETA's, and say so.
    for (const TNumericField* Field : {&Dialog->edtYears, &Dialog->edtMonths}) {
        // The month follows from the year: 365.24 / 12 = 30.4367, shown as 30.44. The wording
        // matters because the same count of years gives a longer period here than in the ETA.
        EXPECT_EQ(Field->Hint(), "A year here is the calendar's, 365.24 days, and a month one "
                                 "twelfth of it, 30.44 days; the ETA counts years of 365 days "
                                 "and months of 30.")
            << Field->Name;
    }
}

// Choosing a unit reinterprets the number and does not convert it: 1536 B becomes 1536.00 KB, not
// 1.50 KB. Only the decimals and the meaning of the number change.
TEST_F(TimeDialogTest, BytesShowNoDecimalsAndEveryOtherUnitTwo) {
    auto Dialog = Open(1536, suBytes);
    EXPECT_EQ(Dialog->edtDataSize.Decimals(), 0);
    EXPECT_EQ(Dialog->edtDataSize.Text(), "1536");

    // Walks the enum by number, which needs the values from kilobytes to exabytes to be
    // contiguous.
    for (int Unit = suKilobytes; Unit <= suExabytes; ++Unit) {
        Dialog->cbSizeUnit.UserSelect(Unit);
        EXPECT_EQ(Dialog->edtDataSize.Decimals(), 2) << SizeUnitName(static_cast<TSizeUnit>(Unit));
        EXPECT_EQ(Dialog->edtDataSize.Text(), "1536.00");
    }
    EXPECT_TRUE(Dialog->chkUseNewSize.Enabled()) << "the unit differs from the constructor's";
    // The number was never edited, so restoring the unit alone is enough to match the
    // constructor's size again.
    Dialog->cbSizeUnit.UserSelect(suBytes);
    EXPECT_EQ(Dialog->edtDataSize.Text(), "1536");
    EXPECT_FALSE(Dialog->chkUseNewSize.Enabled()) << "size and unit are back";
}

// --- Time limits -------------------------------------------------------------

struct TCapsCase {
    int Leading; // index of the field typed as 1; the first field above 0
    // One entry for each field in the order of TimeFields, no value meaning no maximum. The test
    // indexes this by field, so a row must have all seven entries.
    std::vector<std::optional<int>> Caps;
};

// Adds the parameter to the common fixture, so that plain and parameterized tests share Open, Type
// and the fakes.
class TimeCapsTest : public TimeDialogTest, public ::testing::WithParamInterface<TCapsCase> {};

// With months leading, for example, years and months stay unlimited, while 1000 typed into weeks
// becomes 3 and into days becomes 30.
TEST_P(TimeCapsTest, FieldsAfterTheLeadingOneGetTheirFixedCaps) {
    const TCapsCase& Case = GetParam();
    auto Dialog = Open(1, suGigabytes);
    auto Fields = Dialog->TimeFields();
    Type(*Fields[Case.Leading], "1");

    for (std::size_t I = 0; I < Fields.size(); ++I) {
        SCOPED_TRACE(Fields[I]->Name);
        EXPECT_TRUE(Fields[I]->MinEnforced());
        EXPECT_EQ(Fields[I]->MinValue(), 0);
        if (Case.Caps[I]) {
            EXPECT_TRUE(Fields[I]->MaxEnforced());
            EXPECT_EQ(Fields[I]->MaxValue(), *Case.Caps[I]);
            // A typed number beyond the cap becomes the cap.
            Type(*Fields[I], "1000");
            EXPECT_EQ(Fields[I]->Value(), *Case.Caps[I]);
            // Back to zero, so that only the leading field is above zero when the loop ends and OK
            // is enabled by that field alone.
            Type(*Fields[I], "0");
        } else {
            EXPECT_FALSE(Fields[I]->MaxEnforced());
        }
    }
    // A single non-zero time field, whichever it is, makes a valid period together with the 1 GB.
    EXPECT_TRUE(Dialog->btnOk.Enabled());
}

// Keeps the rows of the table below short enough to read as a triangle.
constexpr std::nullopt_t None = std::nullopt;

// Each row clears the caps up to and including its leading field. A cap belongs to the field and
// does not vary with the leader: days get 30 whether years, months or weeks lead. The generator
// names the cases Field0 to Field6, since test names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    LeadingField, TimeCapsTest,
    ::testing::Values(TCapsCase{0, {None, 11, 3, 30, 23, 59, 59}},
                      TCapsCase{1, {None, None, 3, 30, 23, 59, 59}},
                      TCapsCase{2, {None, None, None, 30, 23, 59, 59}},
                      TCapsCase{3, {None, None, None, None, 23, 59, 59}},
                      TCapsCase{4, {None, None, None, None, None, 59, 59}},
                      TCapsCase{5, {None, None, None, None, None, None, 59}},
                      TCapsCase{6, {None, None, None, None, None, None, None}}),
    [](const auto& Info) { return "Field" + std::to_string(Info.param.Leading); });

// Months are typed first and lead for a moment; when years take over, the 5 is below the new cap
// of 11 and must survive.
TEST_F(TimeDialogTest, YearsTakeAnyWholeNumber) {
    auto Dialog = Open(1, suGigabytes);
    Type(Dialog->edtMonths, "5");
    Type(Dialog->edtYears, "123456789");
    EXPECT_EQ(Dialog->edtYears.Value(), 123456789);
    EXPECT_FALSE(Dialog->edtYears.MaxEnforced());
    EXPECT_EQ(Dialog->edtMonths.Value(), 5);
}

TEST_F(TimeDialogTest, ANewLeadingFieldCutsTheOldOneDownAtOnce) {
    auto Dialog = Open(1, suGigabytes);
    int Changes = 0;
    // Counts the notifications of the minutes field, which is how a display would learn that its
    // value was changed from elsewhere.
    Dialog->edtMinutes.Observe([&] { ++Changes; });

    Type(Dialog->edtMinutes, "90");
    EXPECT_EQ(Dialog->edtMinutes.Value(), 90) << "minutes lead and keep 90";
    EXPECT_FALSE(Dialog->edtMinutes.MaxEnforced());

    // Typing 90 may have notified as well; the reset makes sure that what is counted comes from
    // the change of hours.
    Changes = 0;
    Type(Dialog->edtHours, "1");
    // The value is cut to the cap and not wrapped: 90 minutes become 59, not the 30 that would be
    // left after taking out an hour.
    EXPECT_EQ(Dialog->edtMinutes.Value(), 59);
    EXPECT_EQ(Dialog->edtMinutes.Text(), "59.00");
    // At least one notification is required and no exact count, as the cap and the new value may
    // be announced separately.
    EXPECT_GE(Changes, 1) << "the drop is shown at once";
    EXPECT_EQ(Dialog->edtSeconds.MaxValue(), 59);
}

// By the time years are typed, only months still exceed their cap. Typing minutes cut the seconds
// from 500 to 59, typing hours cut the minutes, and so on up; the last step takes months from 500
// to 11.
TEST_F(TimeDialogTest, DropsCascadeDownTheFields) {
    // Each field is typed before the next larger one, so each stands above
    // its cap when the larger one starts to lead.
    auto Dialog = Open(1, suGigabytes);
    Type(Dialog->edtSeconds, "500");
    Type(Dialog->edtMinutes, "500");
    Type(Dialog->edtHours, "500");
    Type(Dialog->edtDays, "500");
    Type(Dialog->edtWeeks, "500");
    Type(Dialog->edtMonths, "500");
    EXPECT_EQ(Dialog->edtMonths.Value(), 500);
    Type(Dialog->edtYears, "2");

    // The 2 typed for years, followed by the cap of each smaller field.
    const std::vector<Extended> Expected = {2, 11, 3, 30, 23, 59, 59};
    auto Fields = Dialog->TimeFields();
    for (std::size_t I = 0; I < Fields.size(); ++I) {
        EXPECT_EQ(Fields[I]->Value(), Expected[I]) << Fields[I]->Name;
    }
}

// Going back to zero leaves no leading field, and the caps are then kept rather than cleared. They
// change only when some field leads again.
TEST_F(TimeDialogTest, CapsStayWhenEveryFieldReturnsToZero) {
    auto Dialog = Open(1, suGigabytes);
    Type(Dialog->edtYears, "1");
    Type(Dialog->edtYears, "0");

    EXPECT_FALSE(Dialog->btnOk.Enabled());
    EXPECT_TRUE(Dialog->edtMonths.MaxEnforced());
    EXPECT_EQ(Dialog->edtMonths.MaxValue(), 11);
    // The order inside the dialog shows here: the typed 45 is first limited by the old cap to 30,
    // and only then do days become the leading field and lose that cap.
    Type(Dialog->edtDays, "45");
    EXPECT_EQ(Dialog->edtDays.Value(), 30) << "the cap of the years state still holds";

    // Days now lead: their own cap goes, the smaller fields keep theirs.
    EXPECT_FALSE(Dialog->edtDays.MaxEnforced());
    EXPECT_EQ(Dialog->edtHours.MaxValue(), 23);
}

// The fields are not normalized against each other: 1 week and 30 days is a valid entry of 37
// days, so days must not be limited to 6 below weeks.
TEST_F(TimeDialogTest, WithWeeksLeadingDaysStillReachThirty) {
    auto Dialog = Open(1, suGigabytes);
    Type(Dialog->edtWeeks, "1");
    Type(Dialog->edtDays, "30");
    EXPECT_EQ(Dialog->edtDays.Value(), 30);
}

// --- OK and the size check box ---------------------------------------------------

struct TOkCase {
    // Kept as text, because an empty field is one of the cases and a number could not express it.
    const char* Size;
    const char* Seconds;
    bool Enabled;
};

class TimeOkEnabledTest : public TimeDialogTest, public ::testing::WithParamInterface<TOkCase> {};

// The dialog opens with a valid size of 5 MB, so the size is typed over in each case before the
// seconds are.
TEST_P(TimeOkEnabledTest, OkNeedsASizeAndAPeriod) {
    auto Dialog = Open(5, suMegabytes);
    Type(Dialog->edtDataSize, GetParam().Size);
    Type(Dialog->edtSeconds, GetParam().Seconds);
    EXPECT_EQ(Dialog->btnOk.Enabled(), GetParam().Enabled);
}

// An empty size counts as no size, just like zero. 0.01 is the smallest size that two decimals can
// show, and it is enough for OK.
INSTANTIATE_TEST_SUITE_P(SizeAndPeriod, TimeOkEnabledTest,
                         ::testing::Values(TOkCase{"0", "10", false}, TOkCase{"", "10", false},
                                           TOkCase{"5", "0", false}, TOkCase{"0", "0", false},
                                           TOkCase{"0.01", "1", true}, TOkCase{"5", "1", true}));

TEST_F(TimeDialogTest, SizeBackToTheConstructorsValueIsNoChange) {
    // 4.7 has no exact binary form, so the suffix matters: a double literal could be a slightly
    // different number from the one the field reads from the text.
    const Extended Start = 4.7L;
    auto Dialog = Open(Start, suGigabytes);
    Type(Dialog->edtHours, "1");

    Type(Dialog->edtDataSize, "5");
    EXPECT_TRUE(Dialog->chkUseNewSize.Enabled());
    // The comparison is with the constructor's value, not with a record of edits, so typing the
    // old number again undoes the change.
    Type(Dialog->edtDataSize, "4.7");
    EXPECT_FALSE(Dialog->chkUseNewSize.Enabled());
    EXPECT_TRUE(Dialog->chkUseNewSize.Checked()) << "the dialog never changes the check mark";

    // The size already matches again when OK is clicked; the hour typed before Execute is still in
    // the field and supplies the period.
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) { UserClick(Boxes, D.btnOk); });
    ASSERT_TRUE(Dialog->Execute());
    // The mark is still set, yet nothing is reported: a change needs both the mark and a size or
    // unit that differs.
    EXPECT_FALSE(Dialog->SizeChanged());
    EXPECT_EQ(Dialog->Value(), Start);
    EXPECT_EQ(Dialog->Unit(), suGigabytes);
}

// --- The result ------------------------------------------------------------------

struct TResultCase {
    const char* Name;
    Extended Size;
    TSizeUnit Unit;
    // Seven texts, one for each time field; the test indexes them by field, so none may be left
    // out.
    std::vector<const char*> Period; // years to seconds, as typed
    const char* Speed;
    // The unit is chosen from the result, not from the size's unit: 1023 bytes in one second stay
    // in B/s because they are under 1024.
    TTransferUnit SpeedUnit;
    TMultiples Multiples = TMultiples::Binary;
};

class TimeResultTest : public TimeDialogTest, public ::testing::WithParamInterface<TResultCase> {};

// The speed is bytes divided by the period in whole seconds. 700 MB are 734003200 bytes; over 11
// minutes 40 seconds, 700 s, that gives 1048576 B/s, shown as 1 MB/s without trailing zeros.
TEST_P(TimeResultTest, OkComputesTheSpeedAndCloses) {
    const TResultCase& Case = GetParam();
    auto Dialog = Open(Case.Size, Case.Unit, Case.Multiples);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        auto Fields = D.TimeFields();
        for (std::size_t I = 0; I < Fields.size(); ++I) {
            // Typed from the largest field down, so the caps of the leading field are already in
            // force for the smaller ones. A case whose smaller entries exceed them would be cut
            // and give another speed.
            Type(*Fields[I], Case.Period[I]);
        }
        UserClick(Boxes, D.btnOk);
    });
    ASSERT_TRUE(Dialog->Execute());
    EXPECT_EQ(Dialog->Speed().Description, Case.Speed);
    EXPECT_EQ(Dialog->Speed().Unit, Case.SpeedUnit);
    // Only the period was typed, so the set check mark must not report a new size.
    EXPECT_FALSE(Dialog->SizeChanged());
    EXPECT_TRUE(Boxes.Messages.empty());
}

// 2^30 bytes in 3600 s = 298261.6178 B/s = 291.27 KB/s; 4.7 GB rounds to
// 5046586573 bytes, over 3600 s 1.34 MB/s; a year is 31556926 s, so 1 GB
// takes 34.03 B/s; a month is 2629743.83 s, rounded to 2629744. In decimal
// multiples 10^9 bytes in 3600 s are 277777.78 B/s, 277.78 KB/s, and
// 4.7 * 10^9 bytes 1.31 MB/s.
INSTANTIATE_TEST_SUITE_P(Speeds, TimeResultTest,
                         ::testing::Values(TResultCase{"OneGigabyteInOneHour",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "1", "0", "0"},
                                                       "291.27 KB/s",
                                                       tuKBps},
                                           TResultCase{"DvdInOneHour",
                                                       4.7L,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "1", "0", "0"},
                                                       "1.34 MB/s",
                                                       tuMBps},
                                           TResultCase{"OneGigabyteInOneYear",
                                                       1,
                                                       suGigabytes,
                                                       {"1", "0", "0", "0", "0", "0", "0"},
                                                       "34.03 B/s",
                                                       tuBps},
                                           TResultCase{"OneGigabyteInOneMonth",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "1", "0", "0", "0", "0", "0"},
                                                       "408.31 B/s",
                                                       tuBps},
                                           TResultCase{"CdInElevenMinutesForty",
                                                       700,
                                                       suMegabytes,
                                                       {"0", "0", "0", "0", "0", "11", "40"},
                                                       "1 MB/s",
                                                       tuMBps},
                                           // 699.5 s: the period rounds to whole
                                           // seconds, 700
                                           TResultCase{"CdInSecondsTypedWithAFraction",
                                                       700,
                                                       suMegabytes,
                                                       {"0", "0", "0", "0", "0", "11", "39.5"},
                                                       "1 MB/s",
                                                       tuMBps},
                                           // Fractions count exactly: 1800 s,
                                           // 129600 s, 84 s, 1512000 s, half the
                                           // calendar's year (15778463 s) and half
                                           // its month (1314871.915 s, 1314872).
                                           TResultCase{"HalfAnHour",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "0.5", "0", "0"},
                                                       "582.54 KB/s",
                                                       tuKBps},
                                           TResultCase{"OneAndAHalfDays",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "0", "1.5", "0", "0", "0"},
                                                       "8.09 KB/s",
                                                       tuKBps},
                                           TResultCase{"OnePointFourMinutes",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "0", "1.4", "0"},
                                                       "12.19 MB/s",
                                                       tuMBps},
                                           TResultCase{"TwoAndAHalfWeeks",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "2.5", "0", "0", "0", "0"},
                                                       "710.15 B/s",
                                                       tuBps},
                                           TResultCase{"HalfAYear",
                                                       1,
                                                       suGigabytes,
                                                       {"0.5", "0", "0", "0", "0", "0", "0"},
                                                       "68.05 B/s",
                                                       tuBps},
                                           TResultCase{"HalfAMonth",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0.5", "0", "0", "0", "0", "0"},
                                                       "816.61 B/s",
                                                       tuBps},
                                           TResultCase{"BytesInOneSecond",
                                                       1023,
                                                       suBytes,
                                                       {"0", "0", "0", "0", "0", "0", "1"},
                                                       "1023 B/s",
                                                       tuBps},
                                           TResultCase{"OneDecimalGigabyteInOneHour",
                                                       1,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "1", "0", "0"},
                                                       "277.78 KB/s",
                                                       tuKBps,
                                                       TMultiples::Decimal},
                                           TResultCase{"DecimalDvdInOneHour",
                                                       4.7L,
                                                       suGigabytes,
                                                       {"0", "0", "0", "0", "1", "0", "0"},
                                                       "1.31 MB/s",
                                                       tuMBps,
                                                       TMultiples::Decimal}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The check mark decides only whether the caller is told of a new size; the speed is worked out
// from the size in the dialog either way.
TEST_F(TimeDialogTest, ANewSizeIsHandedBackWhenTheBoxStaysChecked) {
    for (const bool Checked : {true, false}) {
        SCOPED_TRACE(Checked ? "checked" : "unchecked");
        auto Dialog = Open(700, suMegabytes);
        Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
            Type(D.edtDataSize, "1.5");
            D.cbSizeUnit.UserSelect(suGigabytes);
            if (!Checked) {
                // Comes after the size and unit were changed, because the box is disabled until
                // one of them differs from the constructor's.
                D.chkUseNewSize.UserClick();
            }
            Type(D.edtMinutes, "1");
            UserClick(Boxes, D.btnOk);
        });
        ASSERT_TRUE(Dialog->Execute());
        EXPECT_EQ(Dialog->SizeChanged(), Checked);
        // Value and Unit are the dialog's size after OK, checked or not.
        EXPECT_EQ(Dialog->Value(), 1.5L);
        EXPECT_EQ(Dialog->Unit(), suGigabytes);
        // 1.5 GB are 1610612736 bytes; over 60 s that is 26843545.6 B/s, and divided by 1048576
        // exactly 25.6 MB/s.
        EXPECT_EQ(Dialog->Speed().Description, "25.6 MB/s");
    }
}

// A pasted size with a unit word chooses that unit in the dialog too.
TEST_F(TimeDialogTest, APastedSizeWithAUnitChoosesTheUnit) {
    auto Dialog = Open(700, suMegabytes);
    EXPECT_TRUE(Dialog->edtDataSize.UserPaste("", "1536 B", ""));
    // The unit word moves the list from MB to B, and the number is taken as it stands, with the
    // decimals following the new unit just as when the user picks it.
    EXPECT_EQ(Dialog->cbSizeUnit.ItemIndex(), suBytes);
    EXPECT_EQ(Dialog->edtDataSize.Decimals(), 0);
    EXPECT_EQ(Dialog->edtDataSize.Value(), 1536);
    EXPECT_TRUE(Dialog->chkUseNewSize.Enabled());
}

// 10 EB are 10 * 2^60 bytes, which is more than 2^63, so the first OK fails; 1 EB is 2^60 and
// fits. Both clicks happen in one script, as the dialog must stay usable after the message.
TEST_F(TimeDialogTest, RangeErrorKeepsTheDialogOpenUntilSmallerInputs) {
    auto Dialog = Open(10, suExabytes);
    std::vector<TModalResult> AfterClicks;
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtSeconds, "1");
        UserClick(Boxes, D.btnOk);
        // Read right after each click, since Execute tells only the final outcome. None means that
        // the dialog stays open.
        AfterClicks.push_back(D.ModalResult);
        EXPECT_EQ(D.Speed().Description, "");
        // A failed OK leaves the results untouched: no speed, and the size from the constructor.
        EXPECT_EQ(D.Value(), 10);
        EXPECT_EQ(D.edtDataSize.Value(), 10) << "nothing typed is lost";
        EXPECT_EQ(D.edtSeconds.Value(), 1);

        Type(D.edtDataSize, "1");
        UserClick(Boxes, D.btnOk);
        AfterClicks.push_back(D.ModalResult);
    });
    ASSERT_TRUE(Dialog->Execute());
    EXPECT_EQ(AfterClicks, (std::vector<TModalResult>{TModalResult::None, TModalResult::Ok}));
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text,
              "Range error occurs. Please use smaller data size and/or shorter period.");
    EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    // The result stays in TB/s however large it gets: 2^60 / 2^40 = 2^20 = 1048576.
    EXPECT_EQ(Dialog->Speed().Description, "1048576 TB/s"); // 2^60 bytes in one second
    EXPECT_EQ(Dialog->Unit(), suExabytes);
    EXPECT_EQ(Dialog->Value(), 1);
}

struct TRangeCase {
    const char* Name;
    // Compared with the field's Name at run time, so it must match exactly.
    const char* Field; // the time field typed
    const char* Typed;
};

class TimeRangeTest : public TimeDialogTest, public ::testing::WithParamInterface<TRangeCase> {};

// The size is a harmless 1 GB here, so the period alone causes the error, and the user gets the
// same message as for a size that is too large.
TEST_P(TimeRangeTest, PeriodsBeyondTheRangeShowTheRangeMessage) {
    auto Dialog = Open(1, suGigabytes);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        for (TNumericField* Field : D.TimeFields()) {
            if (Field->Name == GetParam().Field) {
                Type(*Field, GetParam().Typed);
            }
        }
        // Also catches a field name in the table that matches nothing: no period would be typed
        // and OK would stay disabled.
        ASSERT_TRUE(D.btnOk.Enabled());
        UserClick(Boxes, D.btnOk);
    });
    // The script ends after the refused click, so the dialog was never closed by OK and Execute
    // reports failure.
    EXPECT_FALSE(Dialog->Execute());
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, TTimeDialog::RangeErrorText);
    EXPECT_FALSE(Dialog->SizeChanged());
    EXPECT_EQ(Dialog->Speed().Description, "");
}

// 9223372036854775808 is 2^63, the first value past a signed 64-bit integer. 300000000000 years
// fit as a count, but times 31556926 s they make about 9.47 * 10^18 seconds, above the 9.22 *
// 10^18 of that range.
INSTANTIATE_TEST_SUITE_P(
    Periods, TimeRangeTest,
    ::testing::Values(
        // The count itself reaches 2^63 before any computation.
        TRangeCase{"YearsPastTheIntegerRange", "edtYears", "10000000000000000000"},
        TRangeCase{"HoursPastTheIntegerRange", "edtHours", "9223372036854775808"},
        // The count fits, the period in seconds does not.
        TRangeCase{"YearsPastTheSecondsRange", "edtYears", "300000000000"},
        TRangeCase{"SecondsPastTheRange", "edtSeconds", "9300000000000000000"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Size, unit and period are all changed, so any edit that leaked into the results before OK would
// show up here.
TEST_F(TimeDialogTest, CancelKeepsTheConstructorsValuesWhateverWasTyped) {
    auto Dialog = Open(3, suTerabytes);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtDataSize, "8");
        D.cbSizeUnit.UserSelect(suKilobytes);
        Type(D.edtDays, "2");
        UserClick(Boxes, D.btnCancel);
    });
    EXPECT_FALSE(Dialog->Execute());
    EXPECT_EQ(Dialog->Speed().Description, "");
    EXPECT_EQ(Dialog->Speed().Value, 0);
    EXPECT_EQ(Dialog->Speed().Unit, tuBps);
    // False although the check mark is set and the size differs: without OK no change is handed
    // back.
    EXPECT_FALSE(Dialog->SizeChanged());
    EXPECT_EQ(Dialog->Value(), 3);
    EXPECT_EQ(Dialog->Unit(), suTerabytes);
}

} // namespace
} // namespace zovorad
