/*
 * Runs the walk function inside the work runner and turns its progress into the three texts of the
 * window. DirectorySize hands the runner a callback, in which the walk gets the context's cancel
 * flag and a progress function that formats each report through Progress and passes it on. The
 * walk's result comes back through a captured local.
 */
#include "sizesources/WorkDirectoryMeasure.h"

#include "core/ByteSizeTexts.h"

#include <utility>

namespace zovorad {

TWorkDirectoryMeasure::TWorkDirectoryMeasure(IWorkRunner& Runner, TWalk Walk,
                                             TCountText CountText)
    : FRunner(Runner), FWalk(std::move(Walk)), FCountText(std::move(CountText)) {}

TWorkProgress TWorkDirectoryMeasure::Progress(const TWalkProgress& Walk,
                                              TMultiples Multiples) const {
    std::string Bytes = FCountText(Walk.Bytes) + " bytes";
    // A short size from one KB on: 1024 or 1000 bytes.
    if (static_cast<Extended>(Walk.Bytes) >= UnitMultiple(1, Multiples)) {
        Bytes += " (" + FormatByteSize(static_cast<std::uint64_t>(Walk.Bytes), -1, Multiples) + ")";
    }
    TWorkProgress Result;
    // Same order as the rows of the View in DirectorySize: folder, files, size.
    Result.Values = {Walk.Folder, FCountText(Walk.Files), Bytes};
    return Result;
}

TDirectorySize TWorkDirectoryMeasure::DirectorySize(const std::string& Directory,
                                                    const std::string& Mask,
                                                    TMultiples ProgressMultiples) {
    TWorkView View;
    View.Message = "Measuring the directory...";
    View.Rows = {{.Name = "lblFolder", .Caption = "Folder:", .IsPath = true},
                 {.Name = "lblFiles", .Caption = "Files:", .IsPath = false},
                 {.Name = "lblBytes", .Caption = "Size:", .IsPath = false}};
    TDirectorySize Result;
    // Result is filled through a reference and returned right after Run, so this relies on Run not
    // returning before the callback ends.
    FRunner.Run(View, [&](TWorkContext& Context) {
        // Shows the folder with zero counts before the walk makes its first report.
        Context.Report(Progress({Directory, 0, 0}, ProgressMultiples));
        TWalkOptions Options;
        Options.Cancel = &Context.CancelFlag();
        Options.OnProgress = [this, &Context, ProgressMultiples](const TWalkProgress& Walked) {
            Context.Report(Progress(Walked, ProgressMultiples));
        };
        Result = FWalk(Directory, Mask, Options);
    });
    return Result;
}

} // namespace zovorad
