#include "platform/qt/QtSizeSources.h"

#include "platform/qt/QtControls.h"
#include "platform/qt/QtViewKit.h"
#include "sizesources/RemoteDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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

namespace detail {

TQtSizeServices::TQtSizeServices(const TQtSizeSourcesOptions& Options)
    : Volumes(Options.Volumes), Measure(Options.Workers, Options.Walk), Http(Options.Http),
      Busy(Options.Workers) {}

} // namespace detail

TQtSizeSources::TQtSizeSources(IModalHost& Host, IMessageBoxes& Boxes,
                               const TQtSizeSourcesOptions& Options)
    : detail::TQtSizeServices(Options),
      TStandardSizeSources(
          Host, TDirectoryServices{detail::TQtSizeServices::FileSystem, Measure, Volumes, Picker}),
      FBoxes(Boxes) {}

bool TQtSizeSources::OpenFile(std::string& FileName) {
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

std::unique_ptr<TRemoteDialog> TQtSizeSources::CreateRemoteDialog() {
    return std::make_unique<TRemoteDialog>(FHost, FBoxes, Http, Busy);
}

} // namespace zovorad
