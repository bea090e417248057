// The user's actions on a numeric field's text, as the front ends pass them:
// typing, Delete and Backspace, cut, paste, undo and steps, each with the
// text and the cursor or selection that the field shows afterwards.
#include "forms/Controls.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zovorad {
namespace {

// Tables of cases drive a TNumericField and compare its text, cursor, selection and chosen unit at
// the end. Each case builds a fresh TEditedField, enters the Before text with UserEdit, then plays
// its actions through Act, where the state one outcome returns is the input of the next action.
// After each action the returned text must equal the field's own, while the other expectations are
// checked once, after the last. Two plain tests at the end cover a refusal with a message and
// CanStep, which the tables have no place for.
const TLocaleSeparators FullStop{".", ","};
// A decimal mark of two bytes in UTF-8 (U+066B): positions count characters.
const TLocaleSeparators Arabic{"\xD9\xAB", "\xD9\xAC"};

enum class TFieldKind {
    Size,       // two decimals, at least 0, with the units B, KB, MB and GB (MB chosen)
    Efficiency, // whole, 0 to 100, steps of 1
    ArabicSize, // as Size, under the Arabic decimal mark
};

// A field of one of those kinds.
struct TEditedField {
    explicit TEditedField(TFieldKind Kind)
        : Field(Kind == TFieldKind::ArabicSize ? Arabic : FullStop,
                Kind == TFieldKind::Efficiency ? TValueKind::Whole : TValueKind::Real,
                Kind == TFieldKind::Efficiency ? 0 : 2) {
        // Efficiency returns before any unit is added, so Units stays empty and the field is given
        // no list.
        if (Kind == TFieldKind::Efficiency) {
            // Only the upper limit is set here; the case that steps down at 0 relies on the
            // field's own lower limit.
            Field.SetMaxValue(100);
            Field.Increment = 1;
            return;
        }
        for (const char* Unit : {"B", "KB", "MB", "GB"}) {
            Units.AddItem(Unit);
        }
        // Counted from 0, so 2 is MB. This must agree with the default of TEditCase::Unit, or the
        // size cases that leave the unit out fail.
        Units.SetItemIndex(2);
        // The field now refers to a member of this same object, so a copied or moved TEditedField
        // would still point at the old one's Units.
        Field.UnitList = &Units;
    }
    // Declared before Field so that it is destroyed after it, since Field holds its address.
    TComboBox Units;
    TNumericField Field;
};

enum class TAct { Type, Delete, Backspace, Cut, Paste, Undo, Step, Change };

struct TAction {
    TAct Act;
    // Left empty for Delete, Backspace, Cut and Undo, which ignore it. For Step it must be a
    // number, as std::stoi throws on anything else.
    std::string Arg; // the typed or pasted text, the new text, or the steps
};

struct TEditCase {
    const char* Name;
    TFieldKind Kind;
    TEditState Before; // its text typed first
    std::vector<TAction> Actions;
    bool Taken; // the last action's
    TEditState After;
    // Last and with a default, so that a case names a unit only when it expects another than MB.
    // It is not compared for Efficiency.
    const char* Unit = "MB";
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TEditCase; without it a failure would print the case's raw bytes.
void PrintTo(const TEditCase& C, std::ostream* Os) {
    *Os << C.Name;
}

TEditOutcome Act(TNumericField& Field, const TEditState& Before, const TAction& Action) {
    switch (Action.Act) {
    case TAct::Type:
        return Field.UserType(Before, Action.Arg);
    case TAct::Delete:
    case TAct::Backspace:
        // The flag is the direction: true deletes forward, false is Backspace.
        return Field.UserDelete(Before, Action.Act == TAct::Delete);
    case TAct::Cut:
        return Field.UserCut(Before);
    case TAct::Paste:
        return Field.UserPaste(Before, Action.Arg);
    case TAct::Undo:
        return Field.UserUndo(Before);
    case TAct::Step:
        return Field.UserStep(Before, std::stoi(Action.Arg));
    case TAct::Change:
        // Only the two texts are passed, not the cursor, so the field has to find the place of the
        // edit by comparing them: from "1234" to "12q34" the difference starts at 2, which is
        // where the refused case expects the cursor.
        return Field.UserChange(Before.Text, Action.Arg);
    }
    // Each enumerator returns above; this covers a value outside them, so that the function cannot
    // end without a result.
    return {};
}

class NumericEditing : public testing::TestWithParam<TEditCase> {};

TEST_P(NumericEditing, ShowsTheOutcomeOfEachAction) {
    const TEditCase& C = GetParam();
    TEditedField F(C.Kind);
    // A Before text that the field refuses ends the case here. The case "nothing to undo" also
    // relies on this first entry not counting as an edit to undo.
    ASSERT_TRUE(F.Field.UserEdit(C.Before.Text));
    // The cursor and selection come from the case, because UserEdit is given only a text.
    TEditOutcome Outcome{true, C.Before};
    for (const TAction& Action : C.Actions) {
        Outcome = Act(F.Field, Outcome.State, Action);
        // What the field shows is always its own text.
        ASSERT_EQ(Outcome.State.Text, F.Field.Text());
    }
    EXPECT_EQ(Outcome.Taken, C.Taken);
    EXPECT_EQ(Outcome.State.Text, C.After.Text);
    EXPECT_EQ(Outcome.State.SelStart, C.After.SelStart);
    EXPECT_EQ(Outcome.State.SelLength, C.After.SelLength);
    // Units has no items for Efficiency, so there is nothing to index.
    if (C.Kind != TFieldKind::Efficiency) {
        EXPECT_EQ(F.Units.Items()[F.Units.ItemIndex()], C.Unit);
    }
}

using enum TAct;
using enum TFieldKind;

// "15" and "0" make 150, above 100, so "100" is shown. "-" alone is taken, but "-5" is below 0 and
// becomes "0.00" with its 4 characters selected, ready for the next key to replace. The Arabic
// literals are split before the 5 because a hex escape takes all the hex digits that follow, and
// "\xAB5" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Typing, NumericEditing,
    testing::Values(
        TEditCase{"a refused key keeps the text and the cursor", Size, {"1234", 2, 0}, {{Type, "q"}},
                  false, {"1234", 2, 0}},
        TEditCase{"a refused key keeps the selection it would replace", Size, {"1234", 1, 2},
                  {{Type, "q"}}, false, {"1234", 1, 2}},
        TEditCase{"a key goes in at the cursor", Size, {"1234", 2, 0}, {{Type, "5"}}, true,
                  {"12534", 3, 0}},
        TEditCase{"a key replaces the selection", Size, {"1234", 1, 2}, {{Type, "9"}}, true,
                  {"194", 2, 0}},
        TEditCase{"a decimal beyond the field's is refused", Size, {"1.25", 4, 0}, {{Type, "7"}},
                  false, {"1.25", 4, 0}},
        TEditCase{"a comma is the decimal mark", Size, {"1", 1, 0}, {{Type, ","}}, true,
                  {"1,", 2, 0}},
        TEditCase{"over the limit: the limit, the cursor at its end", Efficiency, {"15", 2, 0},
                  {{Type, "0"}}, true, {"100", 3, 0}},
        TEditCase{"a negative number: 0, selected to be replaced", Size, {"-", 1, 0}, {{Type, "5"}},
                  true, {"0.00", 0, 4}},
        TEditCase{"a text in place of the selection", Size, {"1234", 0, 4}, {{Type, "56"}}, true,
                  {"56", 2, 0}},
        TEditCase{"positions count characters, not bytes", ArabicSize, {"1", 1, 0},
                  {{Type, "\xD9\xAB"}, {Type, "5"}}, true, {"1\xD9\xAB" "5", 3, 0}},
        TEditCase{"a character that is no digit is refused", ArabicSize, {"1\xD9\xAB" "5", 3, 0},
                  {{Type, "\xC3\xA9"}}, false, {"1\xD9\xAB" "5", 3, 0}}));

// Deleting the "e" of "1.25e3" would leave "1.253", three decimals where two are allowed, so the
// whole edit is refused. In the Arabic case position 2 is just after the mark, and Backspace must
// remove both its bytes.
INSTANTIATE_TEST_SUITE_P(
    Deleting, NumericEditing,
    testing::Values(
        TEditCase{"Backspace takes the character before the cursor", Size, {"1234", 2, 0},
                  {{Backspace, ""}}, true, {"134", 1, 0}},
        TEditCase{"Delete takes the character after it", Size, {"1234", 2, 0}, {{Delete, ""}},
                  true, {"124", 2, 0}},
        TEditCase{"Backspace at the start does nothing", Size, {"1234", 0, 0}, {{Backspace, ""}},
                  false, {"1234", 0, 0}},
        TEditCase{"Delete at the end does nothing", Size, {"1234", 4, 0}, {{Delete, ""}}, false,
                  {"1234", 4, 0}},
        TEditCase{"Delete takes the selection", Size, {"1234", 0, 4}, {{Delete, ""}}, true,
                  {"", 0, 0}},
        TEditCase{"a delete that leaves too many decimals is refused", Size, {"1.25e3", 4, 0},
                  {{Delete, ""}}, false, {"1.25e3", 4, 0}},
        TEditCase{"Backspace over a character of two bytes", ArabicSize, {"1\xD9\xAB" "5", 2, 0},
                  {{Backspace, ""}}, true, {"15", 1, 0}}));

INSTANTIATE_TEST_SUITE_P(
    Cutting, NumericEditing,
    testing::Values(
        TEditCase{"a cut takes the selection", Size, {"1234", 1, 2}, {{Cut, ""}}, true,
                  {"14", 1, 0}},
        TEditCase{"a cut without a selection does nothing", Size, {"1234", 2, 0}, {{Cut, ""}},
                  false, {"1234", 2, 0}},
        TEditCase{"a refused cut keeps the selection", Size, {"1.25e3", 4, 1}, {{Cut, ""}}, false,
                  {"1.25e3", 4, 1}}));

// The grouping comma and the unit are dropped before the text goes in: "1", "1234.5" and "2" give
// "11234.52", with the cursor at 1 + 6 = 7. The same paste into "12.5" would give two decimal
// marks and is refused.
INSTANTIATE_TEST_SUITE_P(
    Pasting, NumericEditing,
    testing::Values(
        TEditCase{"a number with a unit into the middle", Size, {"12", 1, 0},
                  {{Paste, "1,234.5 MB"}}, true, {"11234.52", 7, 0}},
        TEditCase{"a unit word chooses the unit", Size, {"12", 0, 2}, {{Paste, "1.5 GB"}}, true,
                  {"1.5", 3, 0}, "GB"},
        TEditCase{"a paste that makes no number is refused", Size, {"12.5", 1, 0},
                  {{Paste, "1,234.5 MB"}}, false, {"12.5", 1, 0}},
        TEditCase{"no number in the paste", Size, {"7", 0, 1}, {{Paste, "abc"}}, false,
                  {"7", 0, 1}},
        TEditCase{"rounded to the field's decimals, the cursor after it", Size, {"7", 0, 1},
                  {{Paste, "3.14159"}}, true, {"3.14", 4, 0}},
        TEditCase{"a negative number: 0, selected", Size, {"7", 0, 1}, {{Paste, "-5"}}, true,
                  {"0.00", 0, 4}},
        TEditCase{"in the locale's decimal mark", ArabicSize, {"7", 1, 0}, {{Paste, ".5"}}, true,
                  {"7\xD9\xAB" "5", 3, 0}}));

// A step that is taken selects the whole text, and one that is refused leaves the cursor alone.
// Three notches from 95 at an increment of 1 give 98. Size has no Increment set, so it refuses any
// step.
INSTANTIATE_TEST_SUITE_P(
    Stepping, NumericEditing,
    testing::Values(
        TEditCase{"up to the limit, the text selected", Efficiency, {"99", 2, 0}, {{Step, "1"}},
                  true, {"100", 0, 3}},
        TEditCase{"at the upper limit", Efficiency, {"100", 1, 0}, {{Step, "1"}}, false,
                  {"100", 1, 0}},
        TEditCase{"at the lower limit", Efficiency, {"0", 1, 0}, {{Step, "-1"}}, false,
                  {"0", 1, 0}},
        TEditCase{"several notches of the wheel", Efficiency, {"95", 0, 0}, {{Step, "3"}}, true,
                  {"98", 0, 2}},
        TEditCase{"down by the wheel", Efficiency, {"95", 0, 0}, {{Step, "-2"}}, true,
                  {"93", 0, 2}},
        TEditCase{"a field without steps", Size, {"7", 1, 0}, {{Step, "1"}}, false,
                  {"7", 1, 0}}));

// One edit is remembered, with its cursor and selection, and a second undo swaps it back. A
// refused key does not replace it, but a step discards it: "95" steps to "96", which the undo
// leaves selected. The unit is not part of what is restored, so GB stays after the paste is
// undone.
INSTANTIATE_TEST_SUITE_P(
    Undoing, NumericEditing,
    testing::Values(
        TEditCase{"undo after a refused key takes back the last edit taken", Size, {"12", 2, 0},
                  {{Type, "3"}, {Type, "q"}, {Undo, ""}}, true, {"12", 2, 0}},
        TEditCase{"undoing again takes back the undo", Size, {"12", 2, 0},
                  {{Type, "3"}, {Undo, ""}, {Undo, ""}}, true, {"123", 3, 0}},
        TEditCase{"nothing to undo", Size, {"12", 2, 0}, {{Undo, ""}}, false, {"12", 2, 0}},
        TEditCase{"no undo once a step set the text", Efficiency, {"9", 1, 0},
                  {{Type, "5"}, {Step, "1"}, {Undo, ""}}, false, {"96", 0, 2}},
        TEditCase{"a cut undone", Size, {"1234", 1, 2}, {{Cut, ""}, {Undo, ""}}, true,
                  {"1234", 1, 2}},
        TEditCase{"a paste undone, its unit kept", Size, {"12", 0, 2},
                  {{Paste, "1.5 GB"}, {Undo, ""}}, true, {"12", 0, 2}, "GB"},
        TEditCase{"Backspace undone", Size, {"12", 2, 0}, {{Backspace, ""}, {Undo, ""}}, true,
                  {"12", 2, 0}}));

// The toolkit's own edits (a drop, a word deleted) judged by what differs.
INSTANTIATE_TEST_SUITE_P(
    ChangedByTheToolkit, NumericEditing,
    testing::Values(
        TEditCase{"a refused insertion keeps the cursor before it", Size, {"1234", 0, 0},
                  {{Change, "12q34"}}, false, {"1234", 2, 0}},
        TEditCase{"a taken insertion, the cursor after it", Size, {"1234", 0, 0},
                  {{Change, "12534"}}, true, {"12534", 3, 0}},
        TEditCase{"a word deleted", Size, {"12.5", 4, 0}, {{Change, "12."}}, true, {"12.", 3, 0}},
        TEditCase{"whole characters of two bytes", ArabicSize, {"1\xD9\xAB" "5", 0, 0},
                  {{Change, "1\xD9\xAB" "75"}}, true, {"1\xD9\xAB" "75", 3, 0}}));

// A number out of range is refused with a message, which may have had the
// text shown anew (the message box took the focus): that text shows, with
// the cursor at its end.
TEST(NumericEditing, ARefusalWhoseMessageReshowedTheTextEndsAtItsEnd) {
    TNumericField Field(FullStop, TValueKind::Real, 2);
    // 1000.5 passes, so the setup is accepted; a 9 typed at its start makes 91000.5, which does
    // not.
    Field.InRange = [](Extended Value, int) { return Value < 10000; };
    // Finishing the edit inside the handler stands for the lost focus: it rewrites the text as
    // "1000.50" while UserType is still running.
    Field.OnOutOfRange = [&] { Field.UserFinishEdit(); };
    ASSERT_TRUE(Field.UserEdit("1000.5"));
    const TEditOutcome Outcome = Field.UserType({"1000.5", 0, 0}, "9");
    EXPECT_FALSE(Outcome.Taken);
    // The cursor passed in was 0, but it belonged to the old text; 7 is the length of the new one.
    EXPECT_EQ(Outcome.State, (TEditState{"1000.50", 7, 0}));
}

// The up and down buttons offer a step only where it can change the value.
TEST(NumericEditing, OffersAStepOnlyWhereItChangesTheValue) {
    TEditedField F(TFieldKind::Efficiency);
    F.Field.SetValue(100);
    EXPECT_FALSE(F.Field.CanStep(1));
    EXPECT_TRUE(F.Field.CanStep(-1));
    F.Field.SetValue(0);
    EXPECT_TRUE(F.Field.CanStep(1));
    EXPECT_FALSE(F.Field.CanStep(-1));
    // The value is still 0, where a step up was just offered, so the refusal below comes from the
    // disabling alone.
    F.Field.SetEnabled(false);
    EXPECT_FALSE(F.Field.CanStep(1));
    // The variable hides the enumerator of the same name, so the kind has to be qualified.
    TEditedField Size(TFieldKind::Size);
    EXPECT_FALSE(Size.Field.CanStep(1));
}

} // namespace
} // namespace zovorad
