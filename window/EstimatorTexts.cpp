// The texts of the estimator window's Help and About boxes.
#include "window/EstimatorForm.h"

#include <string>

namespace zovorad {

namespace {

// How numbers are typed: which mark separates decimals and which groups
// digits, as the fields read them.
std::string NumbersParagraph(const TLocaleSeparators& Locale) {
    // The separators are strings, not single characters, so a mark of several bytes is quoted
    // whole.
    const std::string Mark = "\"" + Locale.Decimal + "\"";
    // The sentence stays open here, without its full stop, so that the grouping clause can follow;
    // the return adds the stop in both cases.
    std::string Text = "Numbers: " + Mark + " is the decimal mark";
    // Without a grouping mark the clause would quote nothing, and with one mark in both roles its
    // two examples would contradict each other. In either case only the decimal mark is named.
    if (!Locale.Thousands.empty() && Locale.Thousands != Locale.Decimal) {
        const std::string Group = "\"" + Locale.Thousands + "\"";
        // With "." as the decimal mark and "," for groups this reads: 10,000 is ten thousand, and
        // 1.5 is one and a half.
        Text += ", and " + Group + " before three digits groups them: 10" + Locale.Thousands +
                "000 is ten thousand, and 1" + Locale.Decimal + "5 is one and a half";
    }
    return Text + ". Files and the other counts have no decimals: a separator in them groups "
                  "digits.";
}

} // namespace

// Builds the text anew from its two arguments alone, so a caller must pass the multiples in force
// at that moment. Any value other than Decimal gets the binary paragraph, whose 1,048,576 is 1024
// * 1024.
std::string TEstimatorForm::HelpText(TMultiples Multiples, const TLocaleSeparators& Locale) {
    const char* const UnitsParagraph =
        Multiples == TMultiples::Decimal
            ? "Decimal units are on: 1 KB is 1000 bytes and 1 Mbps is 1,000,000 bits per second, "
              "the units in which network links, cards and disks are rated. Uncheck \"Decimal "
              "units\" for binary units (1 KB = 1024 bytes). Every size and rate shown follows "
              "this choice, and the copied summary says so."
            : "Binary units are on: 1 KB is 1024 bytes and 1 Mbps is 1,048,576 bits per second. "
              "Network links, cards and disks are rated in decimal units (1 KB = 1000 bytes): "
              "check \"Decimal units\" to use them. Every size and rate shown follows this "
              "choice.";
    // The order here is the order in the box. Adjacent literals join into one paragraph and only a
    // comma ends it: a comma left out between two paragraphs still compiles but runs them
    // together. The null entry holds the place of the one paragraph that depends on the locale and
    // so cannot be a literal.
    const char* const Paragraphs[] = {
        "Zovorad estimates how long a transfer of data over a network takes.",

        "Data size: type it, or take it from the button beside it: a local file, a remote file "
        "(the size that an HTTP or HTTPS server announces), a volume (its total, free or used "
        "space) or a directory (the files whose names match a mask such as *.iso; separate "
        "several masks with \";\").",

        "Bandwidth: type the speed of the link, choose a preset, or take the link speed of a "
        "network card. Network efficiency is the share of the bandwidth left for your data; the "
        "buttons beside it set common values, and \"Protocol overhead...\" works it out from "
        "the link's packet size, IP version and tunnel.",

        "Transfer speed: type a speed you have seen, work it out from a size and a time (\"Time "
        "to speed...\"), take the rate a network card moves right now, or measure the download "
        "of a file (\"Measure download speed...\"). The speed is converted to a bandwidth, "
        "automatically or on request; the menu of its button sets how.",

        "Results: the actual speed, the size in bytes and the estimated time of arrival (ETA) "
        "follow every change at once. Press \"ETA:\" to switch between the long form (years, "
        "months, weeks) and the short form (days at most, seconds with decimals). Point at the "
        "ETA to see when the transfer finishes by your clock.",

        "Details: Files is the number of files, Round trip the time a message takes to the other "
        "end and back (\"Measure...\" takes the median handshake of a second's worth of "
        "connections to a host; a download measurement sets it too), and Moved as the way the "
        "files travel: a tar stream, rsync, rsync or scp over SSH, HTTP on one connection or a "
        "connection per file. Each way is six numbers, which you can change: round trips per "
        "file, time per file, framing bytes per file, set-up time, the round trips the set-up "
        "waits for (set-up exchanges) and the processors' work per byte. The ETA then adds the "
        "time per file, TCP slow start, the set-up and the work on the bytes to the time of the "
        "data itself, and its hint shows each part.",

        UnitsParagraph,

        nullptr, // the numbers

        "Copy summary (Ctrl+Shift+C, or the menu of a result field) copies the estimate as one "
        "line of text.",

        "The estimate assumes that the speed stays the same for the whole transfer. Real "
        "transfers speed up and slow down, so the real time may be somewhat longer or shorter."};
    std::string Text;
    for (const char* Paragraph : Paragraphs) {
        // The blank line goes before a paragraph, and only once Text holds something, so the
        // result neither starts nor ends with one. The null test must come before the conversion,
        // because building a std::string from a null pointer is undefined. Every null entry yields
        // the numbers paragraph, so a second one would repeat it.
        Text += (Text.empty() ? "" : "\r\n\r\n") +
                (Paragraph ? std::string(Paragraph) : NumbersParagraph(Locale));
    }
    return Text;
}

// A fixed text that takes nothing from the window or the build: the version is part of the literal
// and changes only when it is edited here. Each line but the last carries its own line break, and
// a break alone makes an empty line.
std::string TEstimatorForm::AboutText() {
    return "Zovorad\r\n"
           "Version 1.2\r\n"
           "\r\n"
           "Copyright (C) Dazuvi\r\n"
           "All rights reserved.\r\n"
           "\r\n"
           "https://www.dazuvi.com";
}

} // namespace zovorad
