// The control models: numeric field, unit list, pop-up menu, list view and the
// default error box.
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
        // at most 15 significant digits in fixed notation
        TDisplayCase{".", 2, 999999999999999.0L, "999999999999999.00", 999999999999999.0L},
        TDisplayCase{".", 3, 123456789012.3456L, "123456789012.346", 123456789012.346L},
        // more than 15 integer digits: exponent notation, rounded to 15 digits
        TDisplayCase{".", 0, 1234567890123456.0L, "1.23456789012346E+15", 1234567890123460.0L},
        TDisplayCase{",", 2, 1234567890123456.0L, "1,23456789012346E+15", 1234567890123460.0L},
        TDisplayCase{".", 0, 18446744073709551615.0L, "1.84467440737096E+19",
                     18446744073709600000.0L},
        TDisplayCase{".", 0, 1e16L, "1E+16", 1e16L}));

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
        // leaving the field with the rounded number shown keeps the number
        {{"decimals", "0", "0"}, {"type", "1.5", "2"}, {"decimals", "2", "1.50"}},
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
                             // the locale's separator and the full stop both separate decimals
                             TTypingCase{",", Real, 2, "1,5", true, "1,5", 1.5L},
                             TTypingCase{",", Real, 2, "1.5", true, "1.5", 1.5L},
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
                             TTypingCase{".", Real, 2, "1,5", false, "", 7},
                             TTypingCase{".", Real, 2, "1.234", false, "", 7},
                             TTypingCase{".", Whole, 0, "1e2", false, "", 7},
                             TTypingCase{".", Real, 2, "1..2", false, "", 7},
                             TTypingCase{".", Real, 2, "--1", false, "", 7},
                             TTypingCase{".", Real, 2, "e5", false, "", 7},
                             TTypingCase{".", Real, 2, "inf", false, "", 7},
                             TTypingCase{".", Real, 2, "1 000", false, "", 7}));

// --- A decimal separator typed into a field without decimals ----------------

struct TWholeTypingCase {
    const char* Locale;
    TValueKind Kind;
    const char* Typed;
    const char* Text;     // while typing
    Extended Value;       // the number the field holds
    const char* Finished; // after leaving the field
};
void PrintTo(const TWholeTypingCase& C, std::ostream* Os) {
    *Os << C.Locale << " \"" << C.Typed << "\"";
}

class NumericFieldWithoutDecimals : public testing::TestWithParam<TWholeTypingCase> {};

// The digits after the separator never join the whole number: the value is
// the typed number rounded as a change of decimals rounds (half away from
// zero), within the limits 0 to 100.
TEST_P(NumericFieldWithoutDecimals, RoundsTheTypedNumberInsteadOfGluingItsDigits) {
    const TWholeTypingCase& C = GetParam();
    TCountedField F(std::string(C.Locale) == "," ? Comma : FullStop, C.Kind, 0);
    F.Field.SetMaxValue(100);
    EXPECT_TRUE(F.Field.UserEdit(C.Typed));
    EXPECT_EQ(F.Field.Text(), C.Text);
    EXPECT_EQ(F.Field.Value(), C.Value);
    EXPECT_EQ(F.Field.AsInteger(), static_cast<std::int64_t>(C.Value));
    EXPECT_EQ(F.Changes, C.Value != 0 ? 1 : 0);
    F.Field.UserFinishEdit();
    EXPECT_EQ(F.Field.Text(), C.Finished);
    EXPECT_EQ(F.Field.Value(), C.Value);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericFieldWithoutDecimals,
                         testing::Values(TWholeTypingCase{".", Real, "1.5", "1.5", 2, "2"},
                                         TWholeTypingCase{".", Whole, "5.5", "5.5", 6, "6"},
                                         TWholeTypingCase{".", Whole, "2.5", "2.5", 3, "3"},
                                         TWholeTypingCase{".", Whole, "7.49", "7.49", 7, "7"},
                                         TWholeTypingCase{".", Whole, "0.4", "0.4", 0, "0"},
                                         TWholeTypingCase{".", Whole, "7.", "7.", 7, "7"},
                                         TWholeTypingCase{",", Whole, "5,5", "5,5", 6, "6"},
                                         TWholeTypingCase{",", Real, "5.5", "5.5", 6, "6"},
                                         TWholeTypingCase{".", Real, "1.5e1", "1.5e1", 15, "15"},
                                         // rounding up to the limit, and past it
                                         TWholeTypingCase{".", Whole, "99.5", "99.5", 100, "100"},
                                         TWholeTypingCase{".", Whole, "100.5", "100", 100, "100"}));

// A field that shows 0 is replaced, not edited, by a click and typing.
TEST(NumericField, AClickSelectsTheWholeTextOnlyWhileTheValueIsZero) {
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
        EXPECT_EQ(Field.SelectsAllOnClick(), C.SelectsAll) << (C.Typed ? C.Typed : "new");
    }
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
