/*
 * Implements toolkit-free control models: a setter stores new state and calls Changed, which runs
 * the registered views, while User* calls and clicks also raise the event handlers. The numeric
 * field makes up most of the code. It reads typed or pasted text through ReadText or
 * ReadPastedNumber, limits the number with Clamp, and stores text and value together in Assign.
 * FKept holds the number before rounding, FText what is shown and FValue what the rest of the
 * program uses. Edits that carry a selection go through Judge, which works out the new cursor and
 * records the state for undo. Lists, buttons, menus and forms follow the same store-then-notify
 * order.
 */
#include "forms/Controls.h"

#include "core/ExtendedChars.h"
#include "core/NumberTexts.h"
#include "core/StringUtils.h"
#include "core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace zovorad {

// ---------------------------------------------------------------------------
// Errors

std::string ErrorBoxText(const std::string& Message) {
    // The cast makes bytes of multi-byte UTF-8 characters compare as 128 and up, so a message
    // ending in a non-ASCII letter gets its full stop. "Disk full" becomes "Disk full.", while
    // "Done." and "Stop!" stay, because '.' and '!' do not sort after '.'.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') {
        return Message + ".";
    }
    return Message;
}

void ShowDefaultError(IMessageBoxes& Boxes, const std::string& Message) {
    Boxes.MessageBox(ErrorBoxText(Message), ApplicationTitle, TMsgIcon::Error);
}

// The first matching handler wins, so EAbort has to stay ahead of the general handlers to remain
// silent. The last handler takes thrown objects that are not std::exception and have no text to
// show.
void DispatchEvent(IMessageBoxes& Boxes, const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
        ShowDefaultError(Boxes, E.what());
    } catch (...) {
        ShowDefaultError(Boxes, "Unknown error");
    }
}

// ---------------------------------------------------------------------------
// TControl

void TControl::SetEnabled(bool Value) {
    if (FEnabled != Value) {
        FEnabled = Value;
        Changed();
    }
}

void TControl::SetVisible(bool Value) {
    if (FVisible != Value) {
        FVisible = Value;
        Changed();
    }
}

void TControl::SetHint(const std::string& Value) {
    if (FHint != Value) {
        FHint = Value;
        Changed();
    }
}

// Views run in the order they registered. A view must not call Observe on the same control from
// here, since growing FViews would invalidate the running loop.
void TControl::Changed() {
    for (auto& View : FViews) {
        View();
    }
}

// ---------------------------------------------------------------------------
// TNumericField

namespace {

// A number is shown from its first 15 significant digits, or from as many
// as its whole digits and decimals need, up to the 20 digits of a 64-bit
// count: a byte count shows to its last digit, and no number is ever shown
// in exponent notation (whole digits past the 20th read 0).
constexpr int SignificantDigits = 15;
// Bounds the second conversion in FormatValue; positions past it are padded with zeros there.
constexpr int MaxSignificantDigits = 20;

// The first Count significant digits of |X| (nearest, ties to even) and the
// decimal exponent of the first digit.
void SignificantOf(Extended X, int Count, std::string& Digits, int& Exponent) {
    // Room for the digits, point and exponent of the largest count asked for, which is 20. For
    // 1234.5 and a Count of 15 the buffer gets "1.23450000000000e+03", giving Digits
    // "123450000000000" and Exponent 3.
    char Buffer[64];
    auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(X),
                                   std::chars_format::scientific, Count - 1);
    (void)Ec;
    // to_chars writes no terminating zero; the copy into a string supplies the one that atoi needs
    // below.
    std::string Text(Buffer, End);
    auto E = Text.find('e');
    Exponent = std::atoi(Text.c_str() + E + 1);
    Digits.clear();
    for (std::size_t I = 0; I < E; ++I) {
        if (Text[I] != '.') {
            Digits += Text[I];
        }
    }
}

// The decimal exponent of the first significant digit of the number text
// [First, Last) ("[sign] digits [. digits] [e [sign] digits]"), saturated;
// only its sign matters to the caller.
long long DecimalMagnitude(const char* First, const char* Last) {
    const char* P = First;
    if (P != Last && (*P == '-' || *P == '+')) {
        ++P;
    }
    // Whole digits after the first significant one add 1 each; zeros after the mark, and a first
    // significant digit there, take 1 each. "123" gives 2. "0.05e3" gives -2 from the mantissa and
    // 3 from the exponent, so 1, which fits its value of 50.
    long long Magnitude = 0;
    bool Significant = false;
    bool Fraction = false;
    for (; P != Last && *P != 'e' && *P != 'E'; ++P) {
        if (*P == '.') {
            Fraction = true;
        } else if (!Significant && *P == '0') {
            if (Fraction) {
                --Magnitude;
            }
        } else if (!Significant) {
            Significant = true;
            if (Fraction) {
                --Magnitude;
            }
        } else if (!Fraction) {
            ++Magnitude;
        }
    }
    long long Exponent = 0;
    if (P != Last) {
        ++P; // the 'e'
        bool Negative = false;
        if (P != Last && (*P == '-' || *P == '+')) {
            Negative = *P == '-';
            ++P;
        }
        for (; P != Last; ++P) {
            // The cap keeps an exponent of any length from overflowing, and it is far larger than
            // the magnitude of a mantissa of ordinary length, so the sign of the sum still holds.
            Exponent = std::min(Exponent * 10 + (*P - '0'), 1000000000LL);
        }
        if (Negative) {
            Exponent = -Exponent;
        }
    }
    return Magnitude + Exponent;
}

// ASCII classes, whatever the process locale.
bool IsAsciiDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsAsciiLetter(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Blanks that may stand in a pasted number: spaces, tabs and line breaks,
// and the no-break, narrow no-break and thin spaces with which locales group
// digits (UTF-8).
std::size_t BlankAt(const std::string& Text, std::size_t I) {
    if (std::string_view(" \t\r\n\v\f").find(Text[I]) != std::string_view::npos) {
        return 1;
    }
    // These blanks take two or three bytes, so the caller has to skip the returned length and not
    // a single byte. A sequence cut off at the end of Text compares unequal and is left alone.
    for (const std::string_view Blank : {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"}) {
        if (Text.compare(I, Blank.size(), Blank) == 0) {
            return Blank.size();
        }
    }
    return 0;
}

} // namespace

// The tests run from the clearest evidence to the weakest: two kinds of mark, then a repeated
// kind, then a single mark judged by its place. "1.234,56" gives the comma, at index 5, and
// "1,234,567" gives npos.
std::size_t DecimalMarkIn(const std::string& Mantissa, const TLocaleSeparators& Locale) {
    const std::size_t Last = Mantissa.find_last_of(".,");
    if (Last == std::string::npos) {
        return Last;
    }
    const char Kind = Mantissa[Last];
    const char Other = Kind == '.' ? ',' : '.';
    if (Mantissa.find(Other) != std::string::npos) {
        return Last;
    }
    if (Mantissa.find(Kind) != Last) {
        return std::string::npos;
    }
    const std::size_t Before = Last;
    const std::size_t After = Mantissa.size() - Last - 1;
    // Each condition rules out a lone mark that cannot be grouping. With "," as the thousands
    // separator, "12,345" groups, but "1234,567" has four digits in front, "0,125" starts with 0
    // and "1,25" has two digits behind, so those three keep the comma as decimal mark.
    const bool Groups = Locale.Thousands == std::string(1, Kind) && Before >= 1 && Before <= 3 &&
                        Mantissa[0] != '0' && After == 3;
    return Groups ? std::string::npos : Last;
}

namespace {

// Text with the locale's separators other than "." and "," made the ones
// they stand for (the decimal mark a full stop, a group separator dropped),
// and without blanks where DropBlanks says so.
std::string WithPlainSeparators(const std::string& Text, const TLocaleSeparators& Locale,
                                bool DropBlanks) {
    std::string S;
    for (std::size_t I = 0; I < Text.size();) {
        // "." and "," pass through unchanged even when they are the locale's own, because their
        // meaning depends on the whole mantissa and is settled by the callers. The other
        // separators may be several bytes long, so each match advances by its full length.
        if (const std::size_t Blank = DropBlanks ? BlankAt(Text, I) : 0; Blank > 0) {
            I += Blank;
        } else if (Locale.Decimal.size() > 0 && Locale.Decimal != "." && Locale.Decimal != "," &&
                   Text.compare(I, Locale.Decimal.size(), Locale.Decimal) == 0) {
            S += '.';
            I += Locale.Decimal.size();
        } else if (Locale.Thousands.size() > 0 && Locale.Thousands != "." &&
                   Locale.Thousands != "," &&
                   Text.compare(I, Locale.Thousands.size(), Locale.Thousands) == 0) {
            I += Locale.Thousands.size();
        } else {
            S += Text[I++];
        }
    }
    return S;
}

} // namespace

bool ReadPastedNumber(const std::string& Text, const TLocaleSeparators& Locale,
                      TPastedNumber& Result) {
    // Result is written only on success, at the end; every earlier return leaves the caller's
    // object as it was.
    std::string S = WithPlainSeparators(Text, Locale, true);

    // The word at the end.
    std::size_t End = S.size();
    // Working back from the end leaves the e of an exponent alone when digits follow it: "1e6KB"
    // splits into "1e6" and "KB". A trailing e with no digits counts as a word, so "5e" is the
    // number 5 with the word "e".
    while (End > 0 && (IsAsciiLetter(S[End - 1]) || S[End - 1] == '/')) {
        --End;
    }
    std::string Word = S.substr(End);
    S.resize(End);

    // [sign] digits and separators [e [sign] digits]
    std::size_t I = 0;
    std::string Sign;
    if (I < S.size() && (S[I] == '-' || S[I] == '+')) {
        // A plus sign is accepted but not passed on, so Number starts with a minus or with the
        // mantissa.
        Sign = S[I] == '-' ? "-" : "";
        ++I;
    }
    const std::size_t MantissaEnd = std::min(S.find_first_of("eE", I), S.size());
    const std::string Mantissa = S.substr(I, MantissaEnd - I);
    const std::string Exponent = S.substr(MantissaEnd);
    // Text in front of the number, or a character that is no digit or mark, refuses the paste, as
    // does a mantissa of marks alone.
    if (Mantissa.find_first_not_of("0123456789.,") != std::string::npos ||
        Mantissa.find_first_of("0123456789") == std::string::npos) {
        return false;
    }
    if (!Exponent.empty()) {
        // Index of the first exponent digit: 2 after a sign, otherwise 1. "1e+" has nothing at
        // that index and is refused.
        const std::size_t Digits =
            Exponent.size() > 1 && (Exponent[1] == '-' || Exponent[1] == '+') ? 2 : 1;
        if (Exponent.size() == Digits ||
            Exponent.find_first_not_of("0123456789", Digits) != std::string::npos) {
            return false;
        }
    }

    // Marks other than the chosen one are dropped in the loop: "1.234.567,89" comes out as
    // "1234567.89". When Mark is npos no index equals it, so every mark goes.
    const std::size_t Mark = DecimalMarkIn(Mantissa, Locale);
    std::string Number = Sign;
    for (std::size_t K = 0; K < Mantissa.size(); ++K) {
        if (IsAsciiDigit(Mantissa[K])) {
            Number += Mantissa[K];
        } else if (K == Mark) {
            Number += '.';
        }
    }
    Result.Number = Number + Exponent;
    Result.Word = Word;
    return true;
}

// The field holds a reference to Locale, so the separators must outlive it. The text is set
// directly rather than through Show, so building a field raises no event.
TNumericField::TNumericField(const TLocaleSeparators& Locale, TValueKind Kind, int Decimals)
    : FLocale(Locale), FKind(Kind), FDecimals(Kind == TValueKind::Whole ? 0 : Decimals) {
    FText = FormatValue(0);
}

// Produces the text in three stages: significant digits and exponent from SignificantOf, rounding
// to the decimals on the digit string, then placing the mark. Rounding decimal digits instead of
// the binary value keeps conversion noise beyond the 15th digit out of ordinary numbers.
std::string TNumericField::FormatValue(Extended X) const {
    if (!std::isfinite(X)) {
        X = 0;
    }
    // With a higher maximum, the number's own count of decimals is used, held between the two
    // settings. With 1 and 3, a count of 0 shows one decimal and a count of 5 shows three.
    const int Decimals = FKind == TValueKind::Whole ? 0
                         : FMaxDecimals > FDecimals
                             ? std::clamp(CountDecimals(X), FDecimals, FMaxDecimals)
                             : FDecimals;
    std::string Digits;
    int Exponent = 0;
    // The first pass is needed to learn the exponent, which decides whether 15 digits are enough.
    // 1234567890123456 with two decimals has exponent 15 and needs 18 digits, so it is converted
    // again.
    SignificantOf(X, SignificantDigits, Digits, Exponent);
    if (X == 0) {
        Exponent = 0;
    } else if (Exponent + 1 + Decimals > SignificantDigits) {
        SignificantOf(X, std::min(Exponent + 1 + Decimals, MaxSignificantDigits), Digits, Exponent);
    }
    const bool Negative = X < 0;
    // Fixed notation: Digits stands for 0.d1d2... x 10^(Exponent + 1).
    int IntegerDigits = Exponent + 1;
    // For numbers below 0.1, zeros are put in front so that Digits starts right after the mark.
    // 0.05 has exponent -2, so IntegerDigits is -1 and one zero is inserted: "05...". From then on
    // there are no whole digits.
    if (IntegerDigits <= 0) {
        Digits.insert(0, static_cast<std::size_t>(-IntegerDigits), '0');
        IntegerDigits = 0;
    }
    const std::size_t Keep = static_cast<std::size_t>(IntegerDigits + Decimals);
    // A carry out of the top digit lengthens the whole part. 9.996 with two decimals keeps three
    // digits, rounds up to a leading 1 and shows "10.00"; without the increment the mark would
    // stand one place too far left.
    if (RoundDigits(Digits, Keep)) {
        ++IntegerDigits;
    }
    // Fills up with zeros where fewer digits were converted than the number has places, and cuts
    // what lies beyond the decimals.
    Digits.resize(static_cast<std::size_t>(IntegerDigits + Decimals), '0');
    std::string Whole = Digits.substr(0, static_cast<std::size_t>(IntegerDigits));
    if (Whole.empty()) {
        Whole = "0";
    }
    std::string Text = Whole;
    if (Decimals > 0) {
        Text += FLocale.Decimal + Digits.substr(static_cast<std::size_t>(IntegerDigits));
    }
    // Tests the rounded text, not X: -0.001 with two decimals has become "0.00" and must lose its
    // sign.
    if (Text.find_first_not_of("0" + FLocale.Decimal) == std::string::npos) {
        return Text; // no negative zero
    }
    return Negative ? "-" + Text : Text;
}

// Result is set only when true is returned. Unlike Typeable, this ignores the limit on decimals,
// so UserPaste can read a longer number and have it rounded afterwards.
bool TNumericField::ParseText(const std::string& Text, Extended& Result) const {
    std::string Spaceless;
    std::remove_copy(Text.begin(), Text.end(), std::back_inserter(Spaceless), ' ');
    TReadText Read;
    if (!ReadText(Spaceless, Read) || !Read.Placed) {
        return false;
    }
    const std::string& Plain = Read.Plain;
    if (Plain.empty()) {
        return false;
    }
    const char* First = Plain.data();
    const char* Last = First + Plain.size();
    // The plus sign is stepped over before conversion, because the from_chars style of reading
    // does not accept one.
    if (*First == '+') {
        ++First;
    }
    // Unfinished texts such as "-" or "." pass ReadText but hold no digit, so they end here and
    // the callers fall back to the lower limit.
    bool HasDigit = false;
    for (const char* P = First; P != Last && *P != 'e' && *P != 'E'; ++P) {
        HasDigit = HasDigit || (*P >= '0' && *P <= '9');
    }
    if (!HasDigit) {
        return false;
    }
    Extended Value = 0;
    auto [End, Ec] = ExtendedFromChars(First, Last, Value);
    // The conversion has to use the text to its end; a number followed by unread characters does
    // not count.
    if (End != Last) {
        return false;
    }
    if (Ec == std::errc::result_out_of_range) {
        // Beyond the extended range: a number too small to hold reads as 0,
        // one too large as infinity, which the limits then take in.
        const Extended Sign = *First == '-' ? -1 : 1;
        // The sign of the magnitude tells the two range failures apart: "1e-99999" reads as 0 and
        // "1e99999" as infinity, which Clamp then turns into the upper limit or the largest finite
        // number.
        Value = Sign *
                (DecimalMagnitude(First, Last) < 0 ? 0 : std::numeric_limits<Extended>::infinity());
    } else if (Ec != std::errc()) {
        return false;
    }
    Result = Value;
    return true;
}

// NaN is handled first because its comparisons are all false and it would slip past both limits.
// The lower limit is applied after the upper one, so it wins if they cross. An infinity left over
// when no limit caught it becomes the largest finite number of its sign.
Extended TNumericField::Clamp(Extended X) const {
    if (std::isnan(X)) {
        return FMinValue;
    }
    if (FMaxEnforced && X > FMaxValue) {
        X = FMaxValue;
    }
    if (FMinEnforced && X < FMinValue) {
        X = FMinValue;
    }
    if (!std::isfinite(X)) {
        X = X < 0 ? -std::numeric_limits<Extended>::max() : std::numeric_limits<Extended>::max();
    }
    return X;
}

void TNumericField::Assign(const std::string& Text, Extended X) {
    // Both differences are taken before anything is stored, and both fields are stored before
    // anyone is told, so views and OnChange see a matching text and value. Views run first; a
    // change of text alone does not reach OnChange.
    const bool ValueChanged = X != FValue;
    const bool TextChanged = Text != FText;
    FText = Text;
    FValue = X;
    if (TextChanged || ValueChanged) {
        Changed();
    }
    if (ValueChanged && OnChange) {
        OnChange();
    }
}

Extended TNumericField::ShownValue(const std::string& Text) const {
    Extended Shown = 0;
    return ParseText(Text, Shown) ? Shown : FMinValue;
}

// Always formats FKept, never FValue, so repeated changes of decimals do not pile up rounding.
// With two decimals a kept 1.236 shows "1.24", and FValue becomes 1.24, or stays 1.236 while
// FExact is set.
void TNumericField::Show() {
    const std::string Text = FormatValue(FKept);
    Assign(Text, FExact ? FKept : ShownValue(Text));
}

void TNumericField::SetValue(Extended X) {
    // FKept and FExact must both be set before Show, which reads them.
    FKept = Clamp(X);
    FExact = false;
    Show();
}

void TNumericField::SetExactValue(Extended X) {
    FKept = Clamp(X);
    FExact = true;
    Show();
}

std::int64_t TNumericField::AsInteger() const {
    return RoundToInt64(FValue);
}

void TNumericField::SetDecimals(int Decimals) {
    if (FKind == TValueKind::Whole) {
        Decimals = 0;
    }
    FDecimals = Decimals;
    Show();
}

void TNumericField::SetMaxDecimals(int Decimals) {
    FMaxDecimals = FKind == TValueKind::Whole ? 0 : Decimals;
    Show();
}

void TNumericField::SetMinValue(Extended X, bool Enforced) {
    FMinValue = X;
    FMinEnforced = Enforced;
    // FKept is tested too, because rounding can hide that it lies outside. With a limit of 1, a
    // kept 0.996 shows as 1.00, yet more decimals would later bring 0.996 back. An unenforced
    // limit is only stored, and still serves as the value of unreadable text.
    if (Enforced && (FValue < X || FKept < X)) {
        SetValue(X);
    }
}

void TNumericField::SetMaxValue(Extended X, bool Enforced) {
    FMaxValue = X;
    FMaxEnforced = Enforced;
    // The mirror case: a kept 10.004 shown as 10.00 passes a limit of 10 by its value but not by
    // what is kept.
    if (Enforced && (FValue > X || FKept > X)) {
        SetValue(X);
    }
}

void TNumericField::ClearMaxValue() {
    FMaxEnforced = false;
    FMaxValue = 0;
}

void TNumericField::StepUp() {
    SetValue(FValue + Increment);
}
void TNumericField::StepDown() {
    SetValue(FValue - Increment);
}

bool TNumericField::CanStep(int Direction) const {
    if (Increment <= 0 || !Enabled() || Direction == 0) {
        return false;
    }
    return Direction > 0 ? !FMaxEnforced || FValue < FMaxValue
                         : !FMinEnforced || FValue > FMinValue;
}

// Shared by ParseText and Typeable. It returns false for text that cannot be a number at all, and
// reports softer faults through Read, so each caller can decide about misplaced groups and
// decimals for itself.
bool TNumericField::ReadText(const std::string& Text, TReadText& Read) const {
    const std::string S = WithPlainSeparators(Text, FLocale, false);
    const std::size_t N = S.size();
    std::size_t I = 0;
    std::string Sign;
    if (I < N && (S[I] == '-' || S[I] == '+')) {
        Sign = S[I++];
    }
    const std::size_t MantissaStart = I;
    while (I < N && (IsAsciiDigit(S[I]) || S[I] == '.' || S[I] == ',')) {
        ++I;
    }
    const std::string Mantissa = S.substr(MantissaStart, I - MantissaStart);
    std::string Exponent;
    if (I < N && (S[I] == 'e' || S[I] == 'E')) {
        // An exponent needs a digit in front, so "e5" is refused, while "1e" and "1e-" pass as
        // numbers still being typed.
        if (Mantissa.find_first_of("0123456789") == std::string::npos) {
            return false;
        }
        Exponent = S[I++];
        if (I < N && (S[I] == '-' || S[I] == '+')) {
            Exponent += S[I++];
        }
        while (I < N && IsAsciiDigit(S[I])) {
            Exponent += S[I++];
        }
    }
    if (I != N) {
        return false;
    }

    // A count has no decimals: the locale's group separator groups its
    // digits, and any other mark is a decimal mark that it cannot take. A
    // number with decimals reads its marks as a pasted number does.
    std::size_t Mark = std::string::npos;
    // Here a lone mark that is not the group separator is recorded, not refused: Typeable then
    // rejects it through Read.Decimal, whereas ParseText can still read the number. A second such
    // mark, or any mark after it, fails.
    if (MaxDecimals() == 0) {
        for (std::size_t K = 0; K < Mantissa.size(); ++K) {
            if (!IsAsciiDigit(Mantissa[K]) && FLocale.Thousands != std::string(1, Mantissa[K])) {
                if (Mark != std::string::npos) {
                    return false;
                }
                Mark = K;
            }
        }
        if (Mark != std::string::npos &&
            Mantissa.find_first_of(".,", Mark + 1) != std::string::npos) {
            return false;
        }
    } else {
        Mark = DecimalMarkIn(Mantissa, FLocale);
    }

    // Groups of three digits after the first of one to three; the last one
    // may still be short while nothing follows it.
    Read = {};
    Read.Plain = Sign;
    int Digits = 0; // since the last mark
    bool Grouped = false;
    // Digits counts since the last mark. In a count field grouped by ",", "1,234" passes with 1
    // digit and then 3, and "1234,5" fails at the comma with 4.
    for (std::size_t K = 0; K < Mantissa.size(); ++K) {
        const char C = Mantissa[K];
        if (IsAsciiDigit(C)) {
            Read.Plain += C;
            ++Digits;
            Read.Fraction += Read.Decimal ? 1 : 0;
            continue;
        }
        if (K == Mark) {
            Read.Placed = Read.Placed && (!Grouped || Digits == 3);
            Read.Plain += '.';
            Read.Decimal = true;
        } else {
            Read.Placed = Read.Placed && !Read.Decimal &&
                          (Grouped ? Digits == 3 : Digits >= 1 && Digits <= 3);
            Grouped = true;
        }
        Digits = 0;
    }
    // The last group may be short only while it can still grow: "1,23" passes, "1,2345" does not,
    // and "1,23e5" does not either, since the exponent has closed the group.
    if (Grouped && !Read.Decimal && (Exponent.empty() ? Digits > 3 : Digits != 3)) {
        Read.Placed = false;
    }
    Read.Plain += Exponent;
    return true;
}

bool TNumericField::Typeable(const std::string& NewText) const {
    // Accept only text that is, or can still become, a number of this
    // field: [sign] digits [groups] [mark digits] [E [sign] digits], with no
    // more decimals than the field shows.
    TReadText Read;
    if (!ReadText(NewText, Read) || !Read.Placed) {
        return false;
    }
    // Limits what can be typed; a paste with more decimals fails here and is rounded by UserPaste
    // instead.
    return MaxDecimals() == 0 ? !Read.Decimal : Read.Fraction <= MaxDecimals();
}

// Reports the refusal itself, so a caller that gets false must stop without asking again, or the
// user would be told twice.
bool TNumericField::CheckInRange(Extended X, int Unit) {
    if (!InRange || InRange(X, Unit)) {
        return true;
    }
    if (OnOutOfRange) {
        OnOutOfRange();
    }
    return false;
}

int TNumericField::UnitIndex() const {
    return UnitList ? UnitList->ItemIndex() : -1;
}

// Expects text that has passed Typeable. Unreadable text is kept as typed while the value falls to
// the lower limit, without asking InRange.
bool TNumericField::TakeTyped(const std::string& NewText) {
    Extended Typed = 0;
    if (!ParseText(NewText, Typed)) {
        FKept = FMinValue;
        FExact = false;
        Assign(NewText, FMinValue);
        return true;
    }
    // The limited number is what InRange judges, since it is what the field would hold.
    const Extended Limited = Clamp(Typed);
    if (!CheckInRange(Limited, UnitIndex())) {
        return false;
    }
    // With an upper limit of 100, typing "250" shows the limit in the field's format. A number
    // within the limits keeps its text exactly as typed, so the cursor does not jump while the
    // user is still typing.
    if (Limited != Typed) {
        SetValue(Limited);
        return true;
    }
    FKept = Typed;
    FExact = false;
    Assign(NewText, Typed);
    return true;
}

bool TNumericField::UserEdit(const std::string& NewText) {
    return Typeable(NewText) && TakeTyped(NewText);
}

// Everything that can refuse the paste is checked before the unit list or the number is touched,
// so a refusal here leaves both unchanged.
bool TNumericField::UserPaste(const std::string& Head, const std::string& Pasted,
                              const std::string& Tail) {
    TPastedNumber Number;
    if (!ReadPastedNumber(Pasted, FLocale, Number)) {
        return false;
    }
    int Unit = UnitIndex();
    if (!Number.Word.empty()) {
        // From here -1 means not found yet. The list is searched first and its first matching
        // entry wins; UnitName is tried only after that.
        Unit = -1;
        const int Count = UnitList ? static_cast<int>(UnitList->Items().size()) : 0;
        for (int I = 0; I < Count && Unit < 0; ++I) {
            if (EqualsNoCase(UnitList->Items()[I], Number.Word)) {
                Unit = I;
            }
        }
        if (Unit < 0 && !UnitName.empty() && EqualsNoCase(UnitName, Number.Word)) {
            Unit = UnitIndex();
        } else if (Unit < 0) {
            if (OnUnknownUnit) {
                OnUnknownUnit(Number.Word);
            }
            return false;
        }
    }
    // In the locale's own decimal separator, as the field shows numbers.
    std::string Typed;
    for (const char C : Number.Number) {
        Typed += C == '.' ? FLocale.Decimal : std::string(1, C);
    }
    const std::string Text = Head + Typed + Tail;
    Extended Value = 0;
    // Judges the whole text, not just the pasted part, and in the unit that is about to be chosen
    // rather than the present one.
    if (!ParseText(Text, Value) || !CheckInRange(Clamp(Value), Unit)) {
        return false;
    }
    // Captures local variables by reference, so OnUnitAndValue has to run it before returning and
    // must not store it for later.
    const auto Steps = [&] {
        // Unit differs from UnitIndex only when the search above found it in UnitList, so the
        // pointer is not null here. The number is written second, so it stands whatever the list's
        // OnChange did to this field.
        if (Unit != UnitIndex()) {
            UnitList->UserSelect(Unit);
        }
        // As typed where typing could give it, in the unit's decimals;
        // rounded to them otherwise.
        if (!Typeable(Text) || !TakeTyped(Text)) {
            SetValue(Value);
        }
    };
    if (OnUnitAndValue) {
        OnUnitAndValue(Steps);
    } else {
        Steps();
    }
    return true;
}

// Text left unfinished is replaced by the lower limit, because TakeTyped put that in FKept; "1.5"
// with two decimals becomes "1.50".
void TNumericField::UserFinishEdit() {
    Show();
}

namespace {

// The characters (code points) of a UTF-8 text.
int CharCount(std::string_view Text) {
    return static_cast<int>(DecodeUtf8(Text).size());
}

// Where character Position of Text starts, in bytes; the end past its last.
std::size_t ByteOffset(std::string_view Text, int Position) {
    // Selections count code points but strings are cut by bytes, so each character is decoded to
    // find its length. A negative Position gives 0.
    std::size_t I = 0;
    for (int C = 0; C < Position && I < Text.size(); ++C) {
        DecodeUtf8Next(Text, I);
    }
    return I;
}

// A text split around a selection.
struct TSplitText {
    std::string Head;
    std::string Selected;
    std::string Tail;
};

TSplitText SplitAtSelection(const TEditState& State) {
    // A negative start or length counts as 0, and positions past the end stop at the end. "12.50"
    // with start 1 and length 2 splits into "1", "2." and "50".
    const int From = std::max(State.SelStart, 0);
    const std::size_t Start = ByteOffset(State.Text, From);
    const std::size_t End =
        std::max(Start, ByteOffset(State.Text, From + std::max(State.SelLength, 0)));
    return {State.Text.substr(0, Start), State.Text.substr(Start, End - Start),
            State.Text.substr(End)};
}

} // namespace

TEditState TNumericField::Placed(const std::string& Head, const std::string& Tail) const {
    const int Length = CharCount(FText);
    if (SelectsAllOnFocus()) {
        return {FText, 0, Length};
    }
    // The length test keeps Head and Tail from matching the same characters: a text "1" must not
    // count as starting with "1" and ending with another "1".
    if (FText.size() >= Head.size() + Tail.size() && FText.starts_with(Head) &&
        FText.ends_with(Tail)) {
        return {FText, Length - CharCount(Tail), 0};
    }
    return {FText, Length, 0};
}

TEditOutcome TNumericField::Judge(const TEditState& Before, const std::string& Head,
                                  const std::string& Middle, const std::string& Tail,
                                  const std::function<bool()>& Take) {
    TEditOutcome Outcome;
    // Take changes FText, so it has to run before any comparison below.
    Outcome.Taken = Take();
    if (!Outcome.Taken) {
        // A refusal can run a handler that shows the text anew; the old selection may then no
        // longer fit, so it is returned only while the text is unchanged.
        Outcome.State = FText == Before.Text ? Before : TEditState{FText, CharCount(FText), 0};
        return Outcome;
    }
    // Typing "5" between "12" and ".0" shows "125.0" with the cursor at 3. When the field shows
    // something else, that position means nothing and Placed chooses one.
    Outcome.State = FText == Head + Middle + Tail ? TEditState{FText, CharCount(Head + Middle), 0}
                                                  : Placed(Head, Tail);
    // Recorded for taken edits only, so a refused key does not cost the user the undo of the edit
    // before it.
    FUndo = Before;
    FUndoneText = FText;
    FHasUndo = true;
    return Outcome;
}

TEditOutcome TNumericField::UserType(const TEditState& Before, const std::string& Typed) {
    const TSplitText Split = SplitAtSelection(Before);
    return Judge(Before, Split.Head, Typed, Split.Tail,
                 [&] { return UserEdit(Split.Head + Typed + Split.Tail); });
}

// Without a selection it selects the one character to remove and goes on as if the user had.
// Backspace at position 0 gives -1 and Delete at the end gives the length, both outside the text
// and not taken.
TEditOutcome TNumericField::UserDelete(const TEditState& Before, bool Forward) {
    TEditState Selected = Before;
    if (Selected.SelLength <= 0) {
        const int At = std::max(Before.SelStart, 0);
        const int From = Forward ? At : At - 1;
        if (From < 0 || From >= CharCount(Before.Text)) {
            return {false, Before};
        }
        Selected.SelStart = From;
        Selected.SelLength = 1;
    }
    const TSplitText Split = SplitAtSelection(Selected);
    // Judge gets Before, not the widened selection, so undo brings back the cursor the user really
    // had.
    return Judge(Before, Split.Head, {}, Split.Tail,
                 [&] { return UserEdit(Split.Head + Split.Tail); });
}

TEditOutcome TNumericField::UserCut(const TEditState& Before) {
    if (Before.SelLength <= 0) {
        return {false, Before};
    }
    return UserType(Before, {});
}

TEditOutcome TNumericField::UserPaste(const TEditState& Before, const std::string& Pasted) {
    const TSplitText Split = SplitAtSelection(Before);
    // The number as typing would give it, when the field takes it as typed.
    TPastedNumber Number;
    // Builds the same text as the other UserPaste, so that Judge can recognise it and set the
    // cursor after it. An unreadable paste leaves this empty and is refused when Take runs.
    std::string Typed;
    if (ReadPastedNumber(Pasted, FLocale, Number)) {
        for (const char C : Number.Number) {
            Typed += C == '.' ? FLocale.Decimal : std::string(1, C);
        }
    }
    return Judge(Before, Split.Head, Typed, Split.Tail,
                 [&] { return UserPaste(Split.Head, Pasted, Split.Tail); });
}

bool TNumericField::CanUndo() const {
    // Comparing texts detects a change made by code, a step or leaving the field without each of
    // them having to clear the undo state.
    return FHasUndo && FText == FUndoneText;
}

TEditOutcome TNumericField::UserUndo(const TEditState& Before) {
    if (!CanUndo()) {
        return {false, Before};
    }
    // A copy is needed because Judge overwrites FUndo with the present state, which is also what
    // lets a second undo take back the first. The old text is judged again as an edit, under the
    // limits that apply now.
    const TEditState Back = FUndo;
    TEditOutcome Outcome = Judge(Before, Back.Text, {}, {}, [&] { return UserEdit(Back.Text); });
    if (Outcome.Taken && FText == Back.Text) {
        // Judge would leave the cursor at the end; the recorded selection is right only if the old
        // text was taken unchanged.
        Outcome.State = Back;
    }
    return Outcome;
}

TEditOutcome TNumericField::UserStep(const TEditState& Before, int Steps) {
    if (!CanStep(Steps)) {
        return {false, Before};
    }
    // Steps one at a time, so each one is rounded and limited as a single press would be.
    for (int I = 0; I < std::abs(Steps); ++I) {
        if (Steps > 0) {
            StepUp();
        } else {
            StepDown();
        }
    }
    return {true, {FText, 0, CharCount(FText)}};
}

TEditOutcome TNumericField::UserChange(const std::string& Before, const std::string& After) {
    // The part that differs: what is left between the common head and the
    // common tail.
    const std::u32string Was = DecodeUtf8(Before);
    const std::u32string Now = DecodeUtf8(After);
    const std::size_t Shorter = std::min(Was.size(), Now.size());
    // Compares code points, so a multi-byte character is never split. From "12.50" to "1.50" the
    // common head is "1" and the common tail ".50", which leaves the "2" selected and nothing
    // typed: a deletion.
    std::size_t Head = 0;
    while (Head < Shorter && Was[Head] == Now[Head]) {
        ++Head;
    }
    std::size_t Tail = 0;
    // The bound keeps the tail from running into the head. From "11" to "111" the head takes both
    // characters and the tail none, so a "1" is typed at position 2.
    while (Tail < Shorter - Head && Was[Was.size() - 1 - Tail] == Now[Now.size() - 1 - Tail]) {
        ++Tail;
    }
    const auto From = static_cast<int>(Head);
    const std::size_t Start = ByteOffset(After, From);
    const std::size_t End = ByteOffset(After, static_cast<int>(Now.size() - Tail));
    return UserType({Before, From, static_cast<int>(Was.size() - Tail - Head)},
                    After.substr(Start, End - Start));
}

// ---------------------------------------------------------------------------
// TComboBox

void TComboBox::AddItem(const std::string& Caption, const std::string& Picture) {
    // FItems and FPictures grow and empty together, so one index serves both; an entry without a
    // picture stores an empty string.
    FItems.push_back(Caption);
    FPictures.push_back(Picture);
    Changed();
}

void TComboBox::ClearItems() {
    FItems.clear();
    FPictures.clear();
    FItemIndex = -1;
    Changed();
}

void TComboBox::SetItemIndex(int Index) {
    // An index outside the list clears the selection here, while UserSelect ignores it.
    if (Index < -1 || Index >= static_cast<int>(FItems.size())) {
        Index = -1;
    }
    if (Index != FItemIndex) {
        FItemIndex = Index;
        Changed();
    }
}

void TComboBox::UserSelect(int Index) {
    if (!Enabled() || Index < 0 || Index >= static_cast<int>(FItems.size())) {
        return;
    }
    // The new index is in place before OnChange runs. Choosing the entry already selected still
    // raises OnChange, though the views are not told.
    SetItemIndex(Index);
    if (OnChange) {
        OnChange();
    }
}

// ---------------------------------------------------------------------------
// Fields and buttons

void TEdit::SetText(const std::string& Text) {
    // Returning early on equal text also ends the recursion when an OnChange handler sets the text
    // again to the same value.
    if (Text == FText) {
        return;
    }
    FText = Text;
    Changed();
    if (OnChange) {
        OnChange();
    }
}

void TResultField::SetText(const std::string& Text) {
    if (Text != FText) {
        FText = Text;
        Changed();
    }
}

void TCheckBox::SetChecked(bool Value) {
    if (FChecked != Value) {
        FChecked = Value;
        Changed();
    }
}

void TCheckBox::UserClick() {
    if (!Enabled()) {
        return;
    }
    // Toggled before OnClick, so the handler reads the new state from Checked.
    SetChecked(!FChecked);
    if (OnClick) {
        OnClick();
    }
}

void TButton::SetPressed(bool Value) {
    if (FPressed != Value) {
        FPressed = Value;
        Changed();
    }
}

void TButton::Click() {
    if (!Enabled()) {
        return;
    }
    // Set before OnClick so that the handler has the last word: it can put the form's result back
    // to None to keep the dialog open. A button made without an owner only runs its handler.
    if (ModalResult != TModalResult::None && FOwner) {
        FOwner->ModalResult = ModalResult;
    }
    if (OnClick) {
        OnClick();
    }
}

void SetupControl(TControl& Control, const char* Name, int Left, int Top, int Width, int Height,
                  int TabOrder) {
    // These assignments do not call Changed, so a view that is already observing is not told of
    // them.
    Control.Name = Name;
    Control.SetBounds(Left, Top, Width, Height);
    Control.TabOrder = TabOrder;
}

void SetupLabel(TLabel& Label, const char* Name, const char* Caption, int Left, int Top, int Width,
                int Height, TControl* FocusControl) {
    SetupControl(Label, Name, Left, Top, Width, Height);
    Label.Caption = Caption;
    Label.FocusControl = FocusControl;
}

void SetupDialogButtons(TButton& Ok, TButton& Cancel, int Top, TModalResult OkResult) {
    // The first button ends at 193, 6 pixels before the second, which ends at 274 and leaves 8
    // pixels to the edge of a 282-pixel dialog.
    Ok.SetBounds(118, Top, 75, 23);
    Cancel.SetBounds(199, Top, 75, 23);
    Ok.Name = "btnOk";
    Ok.Caption = "&OK";
    Ok.Default = true;
    Ok.ModalResult = OkResult;
    Cancel.Name = "btnCancel";
    Cancel.Caption = "&Cancel";
    Cancel.Cancel = true;
    Cancel.ModalResult = TModalResult::Cancel;
}

// ---------------------------------------------------------------------------
// Menus

void TMenuItem::SetChecked(bool Value) {
    if (FChecked != Value) {
        FChecked = Value;
        Changed();
    }
}

void TMenuItem::Click() {
    // Separators are menu items too and may carry a handler, so they are turned away explicitly.
    if (!Enabled() || IsSeparator()) {
        return;
    }
    if (AutoCheck) {
        SetChecked(!FChecked);
    }
    if (OnClick) {
        OnClick();
    }
}

std::vector<TMenuItem*> TPopupMenu::Popup() {
    // Runs first because the handler may show, hide or add items, and the list below has to
    // reflect that.
    if (OnPopup) {
        OnPopup();
    }
    return ShownItems();
}

std::vector<TMenuItem*> TPopupMenu::ShownItems() const {
    std::vector<TMenuItem*> Shown;
    for (TMenuItem* Item : Items) {
        // Hidden items are skipped before separators are judged, so separators around a hidden
        // item collapse into one. Separator, A, separator, hidden B, separator, C, separator gives
        // A, separator, C.
        if (!Item->Visible()) {
            continue;
        }
        if (Item->IsSeparator() && (Shown.empty() || Shown.back()->IsSeparator())) {
            continue;
        }
        Shown.push_back(Item);
    }
    // Whether a separator stands last is known only after the loop.
    while (!Shown.empty() && Shown.back()->IsSeparator()) {
        Shown.pop_back();
    }
    return Shown;
}

// ---------------------------------------------------------------------------
// TListView

void TListView::Clear() {
    // The list owns its rows, so references returned by Add and pointers from Selected end here.
    // The index is reset before Changed, because a view calling Selected would otherwise reach
    // into an empty vector.
    FItems.clear();
    FItemIndex = -1;
    Changed();
}

void TListView::SetItemIndex(int Index) {
    if (Index < -1 || Index >= Count()) {
        Index = -1;
    }
    if (Index != FItemIndex) {
        FItemIndex = Index;
        Changed();
    }
}

void TListView::UserSelect(int Index) {
    // An index outside the list changes nothing, unlike in SetItemIndex, and choosing the current
    // row again raises no event.
    if (Index < -1 || Index >= Count() || Index == FItemIndex) {
        return;
    }
    const int Old = FItemIndex;
    // Stored and shown before the events, so both handler calls already see the new row as
    // selected. The first call must leave the rows in place, since the second still uses Index.
    FItemIndex = Index;
    Changed();
    if (OnSelectItem) {
        if (Old >= 0) {
            OnSelectItem(*FItems[Old], false);
        }
        if (Index >= 0) {
            OnSelectItem(*FItems[Index], true);
        }
    }
}

void TListView::UserDblClick() {
    if (OnDblClick) {
        OnDblClick();
    }
}

// ---------------------------------------------------------------------------
// TForm

bool TForm::Execute() {
    // Clears the result of an earlier showing; a form shown a second time would otherwise start
    // with its closing result already pending.
    ModalResult = TModalResult::None;
    return FHost.ShowModal(*this) == TModalResult::Ok;
}

} // namespace zovorad
