/*
 * Asks the user for a folder or a file in modal Qt dialogs, and writes the directory measure's
 * counts for the locale. Both pickers return false and leave the caller's string untouched when
 * nothing is chosen; otherwise they fill it and return true. The file picker also keeps the folder
 * of its last choice between calls, so the same object must serve them all.
 */
#include "platform/qt/QtSizeSources.h"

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

TQtDirectoryMeasure::TQtDirectoryMeasure(IWorkRunner& Runner, TWalk Walk)
    : TWorkDirectoryMeasure(Runner, std::move(Walk), [](std::int64_t Count) {
          return FromQString(QLocale().toString(static_cast<qlonglong>(Count)));
      }) {}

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
    // Reached only after an accepted choice, so cancelling keeps the earlier folder;
    // /data/in/a.txt stores /data/in.
    FLastFolder = QFileInfo(Chosen).absolutePath();
    FileName = FromQString(QDir::toNativeSeparators(Chosen));
    return true;
}

} // namespace zovorad
