#include "platform/qt/QtSizeSources.h"

#include "core/ByteSizeTexts.h"
#include "platform/SystemServices.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtViewKit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace zovorad {

bool TQtFolderPicker::PickFolder(const std::string& Start, std::string& Chosen) {
    // A start that names no folder leaves the choice of the first folder
    // shown to Qt (the current folder).
    const QString StartFolder = ToQString(Start);
    const QString Folder = QFileDialog::getExistingDirectory(
        FrontWindow(), QStringLiteral("Select directory"),
        QFileInfo(StartFolder).isDir() ? StartFolder : QString(), QFileDialog::ShowDirsOnly);
    if (Folder.isEmpty()) {
        return false;
    }
    Chosen = FromQString(QDir::toNativeSeparators(Folder));
    return true;
}

void TQtBusyRunner::Run(const std::string& Message,
                        const std::function<void(const std::atomic<bool>& Cancel)>& Work) {
    TWorkView View;
    View.Message = ToQString(Message);
    FWorker.Run(View, [&Work](TWorkContext& Context) { Work(Context.CancelFlag()); });
}

namespace {

QString ByteCountText(std::int64_t Bytes, TMultiples Multiples) {
    QString Text = QLocale().toString(static_cast<qlonglong>(Bytes)) + QStringLiteral(" bytes");
    // A short size from one KB on: 1024 or 1000 bytes.
    if (static_cast<Extended>(Bytes) >= UnitMultiple(1, Multiples)) {
        Text += QStringLiteral(" (") +
                ToQString(FormatByteSize(static_cast<std::uint64_t>(Bytes), -1, Multiples)) +
                QStringLiteral(")");
    }
    return Text;
}

// The rows of the walk's progress: folder, files, bytes.
TWorkProgress WalkProgress(const TWalkProgress& Walk, TMultiples Multiples) {
    TWorkProgress Progress;
    Progress.Values = {ToQString(Walk.Folder),
                       QLocale().toString(static_cast<qlonglong>(Walk.Files)),
                       ByteCountText(Walk.Bytes, Multiples)};
    return Progress;
}

} // namespace

TQtDirectoryMeasure::TQtDirectoryMeasure(TQtWorker& Worker, TWalk Walk)
    : FWorker(Worker), FWalk(std::move(Walk)) {
    if (!FWalk) {
        FWalk = [](const std::string& Directory, const std::string& Mask,
                   const TWalkOptions& Options) {
            return SystemDirectorySize(Directory, Mask, Options);
        };
    }
}

TDirectorySize TQtDirectoryMeasure::DirectorySize(const std::string& Directory,
                                                  const std::string& Mask,
                                                  TMultiples ProgressMultiples) {
    TWorkView View;
    View.Message = QStringLiteral("Measuring the directory...");
    View.Rows = {
        {.Name = QStringLiteral("lblFolder"), .Caption = QStringLiteral("Folder:"), .IsPath = true},
        {.Name = QStringLiteral("lblFiles"), .Caption = QStringLiteral("Files:"), .IsPath = false},
        {.Name = QStringLiteral("lblBytes"), .Caption = QStringLiteral("Size:"), .IsPath = false}};
    TDirectorySize Result;
    FWorker.Run(View, [&](TWorkContext& Context) {
        Context.Report(WalkProgress({Directory, 0, 0}, ProgressMultiples));
        TWalkOptions Options;
        Options.Cancel = &Context.CancelFlag();
        Options.OnProgress = [&Context, ProgressMultiples](const TWalkProgress& Progress) {
            Context.Report(WalkProgress(Progress, ProgressMultiples));
        };
        Result = FWalk(Directory, Mask, Options);
    });
    return Result;
}

bool TQtFilePicker::PickFile(std::string& FileName) {
    QFileDialog Dialog(FrontWindow(), QStringLiteral("Open"), FLastFolder);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    // The entry shows its caption only; the pattern behind it is "*".
    Dialog.setOption(QFileDialog::HideNameFilterDetails);
    Dialog.setNameFilter(OpenFileFilter);
    Dialog.setSizeGripEnabled(true);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return false;
    }
    const QString Chosen = Dialog.selectedFiles().constFirst();
    FLastFolder = QFileInfo(Chosen).absolutePath();
    FileName = FromQString(QDir::toNativeSeparators(Chosen));
    return true;
}

} // namespace zovorad
