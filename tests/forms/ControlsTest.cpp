// The control models: numeric field, unit list, pop-up menu, control lists,
// list view and the default error box.
#include "forms/Controls.h"

#include "tests/support/TestSupport.h"

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zovorad {
namespace {

const TLocaleSeparators FullStop{".", ","};
const TLocaleSeparators Comma{",", "."};

// A numeric field that counts its change events.
struct TCountedField {
    TCountedField(const TLocaleSeparators& Locale, TValueKind Kind, int Decimals)
        : Field(Locale, Kind, Decimals) {
        Field.OnChange = [this] { ++Changes; };
    }
    TNumericField Field;
    int Changes = 0;
};

// --- Display of a value set from code --------------------------------------

struct TDisplayCase {
    const char* Locale; // "." or ","
    int Decimals;
    Extended Value;
    const char* Text;
    Extended ReadBack; // the value after setting: the number shown
};
void PrintTo(const TDisplayCase& C, std::ostream* Os) {
    *Os << C.Locale << " " << C.Decimals << " " << C.Text;
}

class NumericFieldDisplay : public testing::TestWithParam<TDisplayCase> {};

TEST_P(NumericFieldDisplay, ShowsTheValueAndReadsBackTheNumberShown) {
    const TDisplayCase& C = GetParam();
    TNumericField Field(std::string(C.Locale) == "," ? Comma : FullStop, TValueKind::Real,
                        C.Decimals);
    Field.SetValue(C.Value);
    EXPECT_EQ(Field.Text(), C.Text);
    EXPECT_EQ(Field.Value(), C.ReadBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFieldDisplay,
    testing::Values(
        TDisplayCase{".", 2, 1.5L, "1.50", 1.5L}, TDisplayCase{",", 2, 1.5L, "1,50", 1.5L},
        TDisplayCase{".", 3, 0, "0.000", 0},
        TDisplayCase{",", 0, 734003200, "734003200", 734003200},
        // rounded to the decimals, half away from zero; the value follows the text
        TDisplayCase{".", 2, 2.125L, "2.13", 2.13L}, TDisplayCase{",", 2, 0.005L, "0,01", 0.01L},
        TDisplayCase{".", 2, 0.995L, "1.00", 1}, TDisplayCase{".", 0, 2.5L, "3", 3},
        TDisplayCase{".", 3, 1.2345678L, "1.235", 1.235L},
        TDisplayCase{".", 2, 0.000001L, "0.00", 0},
        // 15 significant digits, where the number needs no more
        TDisplayCase{".", 2, 999999999999999.0L, "999999999999999.00", 999999999999999.0L},
        TDisplayCase{".", 3, 123456789012.3456L, "123456789012.346", 123456789012.346L},
        // longer numbers show every digit they need, up to 20, and never in
        // exponent notation: a byte count reads to its last digit
        TDisplayCase{".", 0, 1234567890123456.0L, "1234567890123456", 1234567890123456.0L},
        TDisplayCase{",", 2, 1234567890123456.0L, "1234567890123456,00", 1234567890123456.0L},
        TDisplayCase{".", 2, 1234567890123456.78L, "1234567890123456.78", 1234567890123456.78L},
        TDisplayCase{".", 0, 9223372036854775807.0L, "9223372036854775807", 9223372036854775807.0L},
        TDisplayCase{".", 0, 18446744073709551615.0L, "18446744073709551615",
                     18446744073709551615.0L},
        TDisplayCase{".", 0, 1e16L, "10000000000000000", 1e16L},
        TDisplayCase{".", 3, 8e20L, "800000000000000000000.000", 8e20L},
        // digits past the 20th read 0
        TDisplayCase{".", 0, 1234567890123456789012345.0L, "1234567890123456789000000",
                     1234567890123456789000000.0L}));

TEST(NumericField, LimitsPullAValueSetFromCodeIntoRange) {
    TNumericField Field(FullStop, TValueKind::Whole, 0);
    Field.SetMaxValue(100);
    Field.SetValue(150);
    EXPECT_EQ(Field.Text(), "100");
    Field.SetValue(-3);
    EXPECT_EQ(Field.Text(), "0");
    EXPECT_EQ(Field.Value(), 0);
}

TEST(NumericField, ChangingTheDecimalsShowsTheKeptNumberAgainRounded) {
    TCountedField F(Comma, TValueKind::Real, 3);
    F.Field.SetValue(1.235L);
    F.Changes = 0;
    F.Field.SetDecimals(2);
    EXPECT_EQ(F.Field.Text(), "1,24");
    EXPECT_EQ(F.Field.Value(), 1.24L);
    EXPECT_EQ(F.Changes, 1);
    // More decimals show the number that was set, not the rounded one.
    F.Field.SetDecimals(3);
    EXPECT_EQ(F.Field.Text(), "1,235");
    EXPECT_EQ(F.Field.Value(), 1.235L);
    EXPECT_EQ(F.Changes, 2);
}

// Fewer decimals and back again restore the number last typed or set from
// code; a new number, typed or set, replaces it.
TEST(NumericField, ARoundTripThroughFewerDecimalsRestoresTheNumber) {
    struct TStep {
        const char* Action; // "type", "set" or "decimals"
        const char* Argument;
        const char* Text; // afterwards (after leaving the field, for "type")
    };
    const std::vector<std::vector<TStep>> Scripts = {
        {{"type", "1.5", "1.50"}, {"decimals", "0", "2"}, {"decimals", "2", "1.50"}},
        {{"set", "1.125", "1.13"},
         {"decimals", "3", "1.125"},
         {"decimals", "0", "1"},
         {"decimals", "3", "1.125"}},
        // a pasted number shown rounded keeps the number
        {{"decimals", "0", "0"}, {"paste", "1.5", "2"}, {"decimals", "2", "1.50"}},
        // a new number replaces the kept one
        {{"type", "1.5", "1.50"},
         {"decimals", "0", "2"},
         {"type", "3", "3"},
         {"decimals", "2", "3.00"}},
        {{"type", "1.5", "1.50"},
         {"decimals", "0", "2"},
         {"set", "7", "7"},
         {"decimals", "2", "7.00"}},
        {{"type", "1.5", "1.50"},
         {"type", "", "0.00"},
         {"decimals", "0", "0"},
         {"decimals", "2", "0.00"}},
    };
    for (const auto& Script : Scripts) {
        TNumericField Field(FullStop, TValueKind::Real, 2);
        std::string Trace;
        for (const TStep& Step : Script) {
            const std::string Action = Step.Action;
            Trace += Action + " " + Step.Argument + "; ";
            if (Action == "type") {
                ASSERT_TRUE(Field.UserEdit(Step.Argument)) << Trace;
                Field.UserFinishEdit();
            } else if (Action == "paste") {
                ASSERT_TRUE(Field.UserPaste("", Step.Argument, "")) << Trace;
                Field.UserFinishEdit();
            } else if (Action == "set") {
                Field.SetValue(std::stold(Step.Argument));
            } else {
                Field.SetDecimals(std::stoi(Step.Argument));
            }
            EXPECT_EQ(Field.Text(), Step.Text) << Trace;
            Extended Shown = 0;
            ASSERT_TRUE(Field.ParseText(Field.Text(), Shown));
            EXPECT_EQ(Field.Value(), Shown) << Trace << " the value is the number shown";
        }
    }
}

// --- Typing ------------------------------------------------------------------

struct TTypingCase {
    const char* Locale;
    TValueKind Kind;
    int Decimals;
    const char* Typed;
    bool Accepted;
    const char* Text; // the text afterwards
    Extended Value;   // the value afterwards
};
void PrintTo(const TTypingCase& C, std::ostream* Os) {
    *Os << C.Locale << " \"" << C.Typed << "\"";
}

class NumericFieldTyping : public testing::TestWithParam<TTypingCase> {};

// The field starts at 7 with limits 0 to 100 (the maximum enforced only for
// whole numbers, as on the efficiency field).
TEST_P(NumericFieldTyping, AcceptsNumbersAndDropsTheRest) {
    const TTypingCase& C = GetParam();
    TNumericField Field(std::string(C.Locale) == "," ? Comma : FullStop, C.Kind, C.Decimals);
    if (C.Kind == TValueKind::Whole) {
        Field.SetMaxValue(100);
    }
    Field.SetValue(7);
    const std::string Before = Field.Text();
    EXPECT_EQ(Field.UserEdit(C.Typed), C.Accepted);
    EXPECT_EQ(Field.Text(), C.Accepted ? std::string(C.Text) : Before);
    EXPECT_EQ(Field.Value(), C.Value);
}

constexpr auto Real = TValueKind::Real;
constexpr auto Whole = TValueKind::Whole;

INSTANTIATE_TEST_SUITE_P(Cases, NumericFieldTyping,
                         testing::Values(
                             // a full stop and a comma both separate decimals, in every locale
                             TTypingCase{",", Real, 2, "1,5", true, "1,5", 1.5L},
                             TTypingCase{",", Real, 2, "1.5", true, "1.5", 1.5L},
                             TTypingCase{".", Real, 2, "1,5", true, "1,5", 1.5L},
                             TTypingCase{".", Real, 3, "1,23", true, "1,23", 1.23L},
                             // the locale's group separator before three digits groups
                             TTypingCase{".", Real, 3, "1,234", true, "1,234", 1234},
                             TTypingCase{",", Real, 3, "1.234", true, "1.234", 1234},
                             TTypingCase{",", Real, 3, "1,234", true, "1,234", 1.234L},
                             TTypingCase{".", Real, 2, "10,000.5", true, "10,000.5", 10000.5L},
                             TTypingCase{".", Real, 3, "0,234", true, "0,234", 0.234L},
                             TTypingCase{".", Real, 2, "1.5", true, "1.5", 1.5L},
                             TTypingCase{".", Real, 2, "0.25", true, "0.25", 0.25L},
                             TTypingCase{".", Real, 2, "1e3", true, "1e3", 1000},
                             // beyond the limits: replaced by the limit at once
                             TTypingCase{".", Whole, 0, "150", true, "100", 100},
                             TTypingCase{".", Real, 2, "-5", true, "0.00", 0},
                             TTypingCase{".", Real, 2, "-0.5", true, "0.00", 0},
                             TTypingCase{".", Whole, 0, "-1", true, "0", 0},
                             TTypingCase{".", Real, 2, "1e-99999", true, "1e-99999", 0},
                             // incomplete numbers stay as typed and read as the lower limit
                             TTypingCase{".", Real, 2, "", true, "", 0},
                             TTypingCase{".", Real, 2, "-", true, "-", 0},
                             TTypingCase{",", Real, 2, ",", true, ",", 0},
                             TTypingCase{".", Real, 2, "1e", true, "1e", 0},
                             // keys that cannot form a number are dropped
                             TTypingCase{".", Real, 2, "7a", false, "", 7},
                             TTypingCase{".", Real, 2, "abc", false, "", 7},
                             TTypingCase{".", Real, 2, "1,2345", false, "", 7},
                             TTypingCase{".", Real, 2, "1,2,3", false, "", 7},
                             TTypingCase{".", Real, 2, "1.234", false, "", 7},
                             TTypingCase{".", Whole, 0, "1e2", true, "1e2", 100},
                             TTypingCase{".", Real, 2, "1..2", false, "", 7},
                             TTypingCase{".", Real, 2, "--1", false, "", 7},
                             TTypingCase{".", Real, 2, "e5", false, "", 7},
                             TTypingCase{".", Real, 2, "inf", false, "", 7},
                             TTypingCase{".", Real, 2, "1 000", false, "", 7}));

// --- A count: a field without decimals ---------------------------------------

struct TCountTypingCase {
    const char* Locale;
    TValueKind Kind;
    const char* Typed;
    bool Accepted;
    Extended Value;       // the number the field holds
    const char* Finished; // after leaving the field
};
void PrintTo(const TCountTypingCase& C, std::ostream* Os) {
    *Os << C.Locale << " \"" << C.Typed << "\"";
}

class NumericFieldWithoutDecimals : public testing::TestWithParam<TCountTypingCase> {};

// The locale's group separator groups the digits of a count, in threes,
// and the count takes no decimal mark: the field never shows one number
// and counts another. The field starts at 7, its limits 0 and 10^9.
TEST_P(NumericFieldWithoutDecimals, GroupsDigitsAndTakesNoDecimalMark) {
    const TCountTypingCase& C = GetParam();
    TNumericField Field(std::string(C.Locale) == "," ? Comma : FullStop, C.Kind, 0);
    Field.SetMaxValue(1e9L);
    Field.SetValue(7);
    EXPECT_EQ(Field.UserEdit(C.Typed), C.Accepted);
    EXPECT_EQ(Field.Text(), C.Accepted ? C.Typed : "7");
    EXPECT_EQ(Field.Value(), C.Value);
    Field.UserFinishEdit();
    EXPECT_EQ(Field.Text(), C.Finished);
    EXPECT_EQ(Field.Value(), C.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFieldWithoutDecimals,
    testing::Values(TCountTypingCase{".", Whole, "10,000", true, 10000, "10000"},
                    TCountTypingCase{",", Whole, "12.345", true, 12345, "12345"},
                    TCountTypingCase{".", Whole, "1,234,567", true, 1234567, "1234567"},
                    TCountTypingCase{".", Real, "10,000", true, 10000, "10000"},
                    // a group on its way
                    TCountTypingCase{".", Whole, "10,", true, 10, "10"},
                    TCountTypingCase{".", Whole, "10,00", true, 1000, "1000"},
                    TCountTypingCase{".", Whole, "1e6", true, 1e6L, "1000000"},
                    // no decimal mark, no misplaced group
                    TCountTypingCase{".", Whole, "2.5", false, 7, "7"},
                    TCountTypingCase{".", Whole, "7.", false, 7, "7"},
                    TCountTypingCase{",", Whole, "5,5", false, 7, "7"},
                    TCountTypingCase{".", Real, "1.5", false, 7, "7"},
                    TCountTypingCase{".", Real, "1.5e1", false, 7, "7"},
                    TCountTypingCase{".", Whole, "10,0000", false, 7, "7"},
                    TCountTypingCase{".", Whole, "1000,000", false, 7, "7"},
                    TCountTypingCase{".", Whole, "1,00,000", false, 7, "7"},
                    TCountTypingCase{".", Whole, ",100", false, 7, "7"}));

// A field that shows 0 is replaced, not edited, when the user enters it.
TEST(NumericField, SelectsTheWholeTextOnEntryOnlyWhileTheValueIsZero) {
    const struct {
        const char* Typed; // nullptr: as created
        bool SelectsAll;
    } Cases[] = {{nullptr, true}, {"0", true},  {"", true},     {"0.", true},
                 {"-3", true},    {"7", false}, {"0.01", false}};
    for (const auto& C : Cases) {
        TNumericField Field(FullStop, TValueKind::Real, 2);
        if (C.Typed) {
            ASSERT_TRUE(Field.UserEdit(C.Typed));
        }
        EXPECT_EQ(Field.SelectsAllOnFocus(), C.SelectsAll) << (C.Typed ? C.Typed : "new");
    }
}

// A number computed by a command is used as computed, though the field
// shows it with its decimals; the user's own number is the one shown.
TEST(NumericField, AnExactValueStaysUnroundedUntilTheUserEditsTheField) {
    TCountedField F(FullStop, TValueKind::Real, 2);
    const Extended Speed = 734003200.0L / 86400 / 1024; // 8.2963 KB/s
    F.Field.SetExactValue(Speed);
    EXPECT_EQ(F.Field.Text(), "8.30");
    EXPECT_EQ(F.Field.Value(), Speed);
    EXPECT_EQ(F.Changes, 1);
    F.Field.SetDecimals(0); // another unit's decimals
    EXPECT_EQ(F.Field.Text(), "8");
    EXPECT_EQ(F.Field.Value(), Speed);
    F.Field.UserFinishEdit(); // passing through the field changes nothing
    EXPECT_EQ(F.Field.Value(), Speed);
    EXPECT_EQ(F.Changes, 1);
    F.Field.SetDecimals(2);
    ASSERT_TRUE(F.Field.UserEdit("8.3"));
    EXPECT_EQ(F.Field.Value(), 8.3L);
    F.Field.SetExactValue(Speed);
    F.Field.SetValue(Speed); // from code, as shown
    EXPECT_EQ(F.Field.Value(), 8.3L);
}

// --- Range refused while typing or pasting -----------------------------------

// A number that the field's owner cannot take is refused: one report, and
// the field keeps the last number that was in range.
TEST(NumericField, ANumberOutOfRangeIsRefusedWithOneReport) {
    TNumericField Field(FullStop, TValueKind::Real, 0);
    int Reports = 0;
    Field.InRange = [](Extended Value, int) { return Value < 9223372036854775808.0L; };
    Field.OnOutOfRange = [&] { ++Reports; };
    const std::string Nines = "9999999999999999999";
    for (std::size_t Length = 1; Length <= Nines.size(); ++Length) {
        Field.UserEdit(Nines.substr(0, Length));
    }
    EXPECT_EQ(Reports, 1);
    EXPECT_EQ(Field.Text(), "999999999999999999");
    EXPECT_EQ(Field.Value(), 999999999999999999.0L);
    Field.UserFinishEdit();
    EXPECT_EQ(Field.Text(), "999999999999999999");
    EXPECT_FALSE(Field.UserPaste("", "9223372036854775808", ""));
    EXPECT_EQ(Reports, 2);
    EXPECT_EQ(Field.Value(), 999999999999999999.0L);
    EXPECT_TRUE(Field.UserPaste("", "9223372036854775807", ""));
    EXPECT_EQ(Field.Text(), "9223372036854775807");
    EXPECT_EQ(Reports, 2);
}

// --- Pasting -----------------------------------------------------------------

struct TPasteReadCase {
    const char* Locale; // "." or ","
    const char* Text;
    const char* Number; // nullptr: no number
    const char* Word;
};
void PrintTo(const TPasteReadCase& C, std::ostream* Os) {
    *Os << C.Locale << " \"" << C.Text << "\"";
}

class PastedNumber : public testing::TestWithParam<TPasteReadCase> {};

TEST_P(PastedNumber, IsReadAsAPersonMeansIt) {
    const TPasteReadCase& C = GetParam();
    TPastedNumber Read;
    const bool Found =
        ReadPastedNumber(C.Text, std::string(C.Locale) == "," ? Comma : FullStop, Read);
    ASSERT_EQ(Found, C.Number != nullptr);
    if (Found) {
        EXPECT_EQ(Read.Number, C.Number);
        EXPECT_EQ(Read.Word, C.Word);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PastedNumber,
    testing::Values(
        // blanks and line breaks go, also those that group digits
        TPasteReadCase{".", "  42  ", "42", ""}, TPasteReadCase{".", "42\r\n", "42", ""},
        TPasteReadCase{".", "12 345", "12345", ""},
        TPasteReadCase{",", "12\u00a0345,5", "12345.5", ""},
        TPasteReadCase{",", "1\u202f234", "1234", ""},
        // both marks: the last one separates the decimals
        TPasteReadCase{".", "1,234.5", "1234.5", ""}, TPasteReadCase{",", "1,234.5", "1234.5", ""},
        TPasteReadCase{".", "1.234.567,89", "1234567.89", ""},
        // one kind more than once groups digits
        TPasteReadCase{".", "1,234,567", "1234567", ""},
        TPasteReadCase{",", "1.234.567", "1234567", ""},
        // one mark alone: grouping where the locale groups with it and three
        // digits follow, else the decimal mark
        TPasteReadCase{".", "1,234", "1234", ""}, TPasteReadCase{",", "1,234", "1.234", ""},
        TPasteReadCase{",", "1.234", "1234", ""}, TPasteReadCase{".", "1.234", "1.234", ""},
        TPasteReadCase{".", "1,5", "1.5", ""}, TPasteReadCase{".", "0,500", "0.500", ""},
        TPasteReadCase{".", "1234,567", "1234.567", ""},
        TPasteReadCase{".", "3.14159", "3.14159", ""},
        // sign, exponent and a word at the end
        TPasteReadCase{".", "-5", "-5", ""}, TPasteReadCase{".", "1.5e3", "1.5e3", ""},
        TPasteReadCase{".", "1.5 GB", "1.5", "GB"}, TPasteReadCase{".", "10kb/s", "10", "kb/s"},
        TPasteReadCase{",", "2,5 Mbps\n", "2.5", "Mbps"},
        // no number
        TPasteReadCase{".", "GB", nullptr, ""}, TPasteReadCase{".", "abc", nullptr, ""},
        TPasteReadCase{".", "Size: 42", nullptr, ""}, TPasteReadCase{".", "", nullptr, ""},
        TPasteReadCase{".", ".", nullptr, ""}, TPasteReadCase{".", "1e", "1", "e"},
        TPasteReadCase{".", "4 2", "42", ""}));

// A size field in "MB" with its unit list, as the windows have them; each
// step of a paste with a unit word runs inside OnUnitAndValue.
struct TPasteField {
    TPasteField() {
        for (const char* Unit : {"B", "KB", "MB", "GB"}) {
            Units.AddItem(Unit);
        }
        Units.SetItemIndex(2);
        Units.OnChange = [this] {
            Steps.push_back("unit " + Units.Items()[Units.ItemIndex()]);
            Field.SetDecimals(Units.ItemIndex() == 0 ? 0 : 2);
        };
        Field.UnitList = &Units;
        Field.OnUnitAndValue = [this](const std::function<void()>& Run) {
            Steps.push_back("begin");
            Run();
            Steps.push_back("end");
        };
        Field.OnChange = [this] { Steps.push_back("value " + Field.Text()); };
    }
    TComboBox Units;
    TNumericField Field{FullStop, TValueKind::Real, 2};
    std::vector<std::string> Steps;
};

struct TPasteCase {
    const char* Before; // typed before the paste
    const char* Head;   // the text before the selection or cursor
    const char* Pasted;
    const char* Tail; // the text after it
    bool Taken;
    const char* Text;
    Extended Value;
    const char* Unit;
};
void PrintTo(const TPasteCase& C, std::ostream* Os) {
    *Os << C.Head << "[" << C.Pasted << "]" << C.Tail;
}

class NumericFieldPaste : public testing::TestWithParam<TPasteCase> {};

TEST_P(NumericFieldPaste, TakesTheNumberAndItsUnit) {
    const TPasteCase& C = GetParam();
    TPasteField F;
    ASSERT_TRUE(F.Field.UserEdit(C.Before));
    EXPECT_EQ(F.Field.UserPaste(C.Head, C.Pasted, C.Tail), C.Taken);
    EXPECT_EQ(F.Field.Text(), C.Text);
    EXPECT_EQ(F.Field.Value(), C.Value);
    EXPECT_EQ(F.Units.Items()[F.Units.ItemIndex()], C.Unit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFieldPaste,
    testing::Values(
        // replacing the whole text, as typed
        TPasteCase{"0.00", "", "  42  ", "", true, "42", 42, "MB"},
        TPasteCase{"0.00", "", "42\n", "", true, "42", 42, "MB"},
        TPasteCase{"7", "", "1,234.5", "", true, "1234.5", 1234.5L, "MB"},
        TPasteCase{"7", "", "12 345", "", true, "12345", 12345, "MB"},
        // more decimals than the field shows: rounded as a change of unit rounds
        TPasteCase{"7", "", "3.14159", "", true, "3.14", 3.14L, "MB"},
        TPasteCase{"7", "", "2.675", "", true, "2.68", 2.68L, "MB"},
        // into the text at the cursor
        TPasteCase{"12", "1", "5", "2", true, "152", 152, "MB"},
        TPasteCase{"12", "12", ".5", "", true, "12.5", 12.5L, "MB"},
        // a unit word chooses the unit, whose decimals the number then takes
        TPasteCase{"7", "", "1.5 GB", "", true, "1.5", 1.5L, "GB"},
        TPasteCase{"7", "", "1.5 gb", "", true, "1.5", 1.5L, "GB"},
        // a count shows the whole number that it counts
        TPasteCase{"7", "", "1536.7 b", "", true, "1537", 1537, "B"},
        // nothing taken: no number, or a word that names no unit of the list
        TPasteCase{"7", "", "GB", "", false, "7", 7, "MB"},
        TPasteCase{"7", "", "abc", "", false, "7", 7, "MB"},
        TPasteCase{"7", "", "1.5 Mbps", "", false, "7", 7, "MB"},
        TPasteCase{"7", "", "1e", "", false, "7", 7, "MB"},
        TPasteCase{"7", "1", "x", "", false, "7", 7, "MB"},
        // a negative number is taken in by the lower limit, as typed
        TPasteCase{"7", "", "-5", "", true, "0.00", 0, "MB"}));

TEST(NumericField, APasteShowsTheLocalesDecimalSeparator) {
    TNumericField Field(Comma, TValueKind::Real, 2);
    EXPECT_TRUE(Field.UserPaste("", "1,234.5", ""));
    EXPECT_EQ(Field.Text(), "1234,5");
    EXPECT_EQ(Field.Value(), 1234.5L);
}

TEST(NumericField, APasteWithAUnitChoosesTheUnitBeforeTheNumberInOneStep) {
    TPasteField F;
    ASSERT_TRUE(F.Field.UserEdit("700"));
    F.Steps.clear();
    ASSERT_TRUE(F.Field.UserPaste("", "1 GB", ""));
    EXPECT_EQ(F.Steps, (std::vector<std::string>{"begin", "unit GB", "value 1", "end"}));
    // Without a word the unit stays and nothing is held.
    F.Steps.clear();
    ASSERT_TRUE(F.Field.UserPaste("", "2", ""));
    EXPECT_EQ(F.Steps, (std::vector<std::string>{"begin", "value 2", "end"}));
}

TEST(NumericField, AHugeTypedNumberIsTakenInByTheUpperLimit) {
    TNumericField Field(FullStop, TValueKind::Whole, 0);
    Field.SetMaxValue(100);
    EXPECT_TRUE(Field.UserEdit("99999999999999999999999"));
    EXPECT_EQ(Field.Value(), 100);
    EXPECT_EQ(Field.Text(), "100");
}

TEST(NumericField, LeavingTheFieldShowsTheTypedNumberInTheFieldsFormat) {
    TCountedField F(Comma, TValueKind::Real, 2);
    F.Field.UserEdit("1.5");
    F.Field.UserFinishEdit();
    EXPECT_EQ(F.Field.Text(), "1,50");
    F.Field.UserEdit("");
    F.Field.UserFinishEdit();
    EXPECT_EQ(F.Field.Text(), "0,00");
    EXPECT_EQ(F.Changes, 2); // 1.5, then 0
}

TEST(NumericField, RaisesAChangeEventOnEveryChangeOfTheValueOnly) {
    TCountedField F(FullStop, TValueKind::Real, 2);
    F.Field.SetValue(0); // the value it has
    EXPECT_EQ(F.Changes, 0);
    F.Field.SetValue(1.5L);
    EXPECT_EQ(F.Changes, 1);
    F.Field.SetValue(1.5L);
    F.Field.SetValue(1.504L); // shown as 1.50: the same value
    EXPECT_EQ(F.Changes, 1);
    F.Field.UserEdit("1.50"); // other text, same number
    EXPECT_EQ(F.Changes, 1);
    F.Field.UserEdit("1.5");
    EXPECT_EQ(F.Changes, 1);
    F.Field.UserEdit("1."); // 1.5 -> 1
    EXPECT_EQ(F.Changes, 2);
    F.Field.UserEdit("1");
    EXPECT_EQ(F.Changes, 2);
    F.Field.UserEdit("");
    EXPECT_EQ(F.Changes, 3); // empty reads as 0
    F.Field.UserEdit("abc"); // dropped
    EXPECT_EQ(F.Changes, 3);
}

TEST(NumericField, StepsStayWithinTheLimits) {
    TCountedField F(FullStop, TValueKind::Whole, 0);
    F.Field.SetMaxValue(100);
    F.Field.Increment = 1;
    F.Field.SetValue(99);
    F.Changes = 0;
    F.Field.StepUp();
    F.Field.StepUp();
    EXPECT_EQ(F.Field.Value(), 100);
    EXPECT_EQ(F.Changes, 1);
    F.Field.SetValue(0);
    F.Changes = 0;
    F.Field.StepDown();
    EXPECT_EQ(F.Field.Value(), 0);
    EXPECT_EQ(F.Changes, 0);
}

// --- Unit list -----------------------------------------------------------------

TEST(ComboBox, OnlyTheUsersChoiceRaisesTheChangeEvent) {
    TComboBox List;
    int Changes = 0;
    List.OnChange = [&] { ++Changes; };
    for (const char* Unit : {"B", "KB", "MB"}) {
        List.AddItem(Unit);
    }
    List.SetItemIndex(2);
    EXPECT_EQ(List.ItemIndex(), 2);
    EXPECT_EQ(Changes, 0);
    List.UserSelect(0);
    EXPECT_EQ(List.ItemIndex(), 0);
    EXPECT_EQ(Changes, 1);
    List.UserSelect(5); // no such entry
    List.SetItemIndex(7);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(List.ItemIndex(), -1);
}

// --- Pop-up menu ------------------------------------------------------------------

struct TMenuCase {
    const char* Items; // one letter an item, '-' a separator, lower case: hidden
    const char* Shown; // the items shown, upper case
};

class PopupMenuSeparators : public testing::TestWithParam<TMenuCase> {};

TEST_P(PopupMenuSeparators, ShowsNoSeparatorFirstLastOrNextToAnother) {
    const std::string Items = GetParam().Items;
    std::vector<std::unique_ptr<TMenuItem>> Owned;
    TPopupMenu Menu;
    for (char C : Items) {
        auto Item = std::make_unique<TMenuItem>();
        Item->Caption = C == '-' ? "-" : std::string(1, static_cast<char>(std::toupper(C)));
        Item->SetVisible(C == '-' || std::isupper(static_cast<unsigned char>(C)));
        Menu.Items.push_back(Item.get());
        Owned.push_back(std::move(Item));
    }
    std::string Shown;
    for (TMenuItem* Item : Menu.Popup()) {
        Shown += Item->Caption;
    }
    EXPECT_EQ(Shown, GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupMenuSeparators,
                         testing::Values(TMenuCase{"A-B-CDE", "A-B-CDE"},
                                         TMenuCase{"a-B-CDE", "B-CDE"}, TMenuCase{"A-b-C", "A-C"},
                                         TMenuCase{"AB-", "AB"}, TMenuCase{"-A--B-", "A-B"},
                                         TMenuCase{"a-b", ""}, TMenuCase{"", ""}));

TEST(PopupMenu, RunsOnPopupBeforeWorkingOutTheShownItems) {
    TPopupMenu Menu;
    TMenuItem A;
    A.Caption = "A";
    Menu.Items = {&A};
    Menu.OnPopup = [&] { A.SetVisible(false); };
    EXPECT_TRUE(Menu.Popup().empty());
}

TEST(MenuItem, ACheckableItemTogglesItselfBeforeItsHandler) {
    TMenuItem Item;
    Item.Caption = "Option";
    Item.AutoCheck = true;
    std::vector<bool> Seen;
    Item.OnClick = [&] { Seen.push_back(Item.Checked()); };
    Item.Click();
    Item.Click();
    Item.SetEnabled(false);
    Item.Click();
    EXPECT_EQ(Seen, (std::vector<bool>{true, false}));
}

// --- Control lists ---------------------------------------------------------------

// A window's controls list themselves as they are made, in that order; those
// of a part are in the part's list and, once, in the window's.
TEST(ControlList, ListsEveryControlOnceInTheOrderMade) {
    struct TWindow {
        TControlList All;
        TControlList Part{All};
        TListed<TLabel> Caption{All};
        TListed<TNumericField> Inside{Part, FullStop, TValueKind::Whole, 0};
        TListed<TButton> Last{All};
    } Window;
    EXPECT_EQ(Window.All.Controls(),
              (std::vector<TControl*>{&Window.Caption, &Window.Inside, &Window.Last}));
    EXPECT_EQ(Window.Part.Controls(), (std::vector<TControl*>{&Window.Inside}));
    EXPECT_EQ(Window.Inside.Kind(), TValueKind::Whole); // the arguments reach the control
}

// --- List view -------------------------------------------------------------------

TEST(ListView, ReportsTheOldRowUnselectedBeforeTheNewRowSelected) {
    TListView List;
    for (const char* Caption : {"a", "b", "c"}) {
        List.Add().Caption = Caption;
    }
    std::vector<std::pair<std::string, bool>> Events;
    List.OnSelectItem = [&](TListItem& Item, bool Selected) {
        Events.emplace_back(Item.Caption, Selected);
    };
    using E = std::vector<std::pair<std::string, bool>>;

    List.UserSelect(0);
    EXPECT_EQ(Events, (E{{"a", true}}));
    Events.clear();
    List.UserSelect(2);
    EXPECT_EQ(Events, (E{{"a", false}, {"c", true}}));
    EXPECT_EQ(List.Selected()->Caption, "c");
    Events.clear();
    List.UserSelect(2); // already selected
    EXPECT_TRUE(Events.empty());
    List.UserSelect(-1);
    EXPECT_EQ(Events, (E{{"c", false}}));
    EXPECT_EQ(List.Selected(), nullptr);
    Events.clear();
    List.SetItemIndex(1); // from code: silent
    List.Clear();
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(List.ItemIndex(), -1);
}

// --- Default error box -----------------------------------------------------------

TEST(DefaultErrorBox, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    const std::pair<const char*, const char*> Cases[] = {
        {"Disk not ready", "Disk not ready."},
        {"Done.", "Done."},
        {"Really?", "Really?."},
        {"Oops!", "Oops!"},
        {"(see above)", "(see above)"},
        {"Code 5", "Code 5."},
        {"", ""},
    };
    for (const auto& [Message, Shown] : Cases) {
        EXPECT_EQ(ErrorBoxText(Message), Shown) << Message;
    }
}

TEST(DefaultErrorBox, DispatchShowsAFailureAndEndsTheEventQuietlyOnAbort) {
    test::TRecordingMessageBoxes Boxes;
    DispatchEvent(Boxes, [] { throw std::runtime_error("Access denied"); });
    DispatchEvent(Boxes, [] { throw EAbort(); });
    DispatchEvent(Boxes, [] {});
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "Access denied.");
    EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
}

} // namespace
} // namespace zovorad
