/*
 * Builds the widgets of three forms by hand and chooses the icon of a volume.
 * RegisterSizeDialogViews gives the modal host one build function per form type; each makes a
 * TQtDialogFrame, adds its rows from top to bottom with gaps taken from pairs of neighbouring
 * controls, and ends with Finish and the list of its controls. The volume view also passes
 * VolumePictureIcon to the binder for the pictures of its combo box.
 */
#include "platform/qt/SizeDialogViews.h"

#include "platform/qt/QtDialogFrame.h"
#include "platform/qt/QtModalHost.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/VolumesDlg.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace zovorad {

namespace {

// Each view lays its form out in rows; the widths and the gaps between the
// rows come from the places of the form's controls.

void BuildDirectoryView(TDirectoryDialog& Form, TQtDialog& Dialog) {
    // The frame binds the widgets it makes itself (labels, edits, buttons, lists). The check box
    // further down is made here, so it has to be bound by hand before it goes into the layout.
    TQtDialogFrame Frame(Dialog, 0);
    Frame.Root()->addWidget(Frame.Label(Form.lblDirectory));
    Frame.AddGap(Form.lblDirectory, Form.edtDirectory);
    Frame.AddRow({Frame.Edit(Form.edtDirectory), Frame.Button(Form.btnBrowse)});
    Frame.AddGap(Form.btnBrowse, Form.chkProcessVolume);
    auto* ProcessVolume = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.chkProcessVolume, ProcessVolume);
    Frame.Root()->addWidget(ProcessVolume);
    Frame.AddGap(Form.chkProcessVolume, Form.lblMask);
    Frame.Root()->addWidget(Frame.Label(Form.lblMask));
    Frame.AddGap(Form.lblMask, Form.edtMask);
    Frame.Root()->addWidget(Frame.Edit(Form.edtMask));
    Frame.AddGap(Form.edtMask, Form.btnOk);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtDirectory, &Form.btnBrowse, &Form.chkProcessVolume, &Form.edtMask,
                  &Form.btnOk, &Form.btnCancel});
}

void BuildVolumesView(TVolumesDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    auto* Drives = new QComboBox(&Dialog);
    Frame.Binder().Bind(Form.cbVolumes, Drives, VolumePictureIcon);
    Drives->setMinimumWidth(Frame.Width(Form.cbVolumes));
    // A long volume name is cut in the middle of the list's own width
    // rather than widening the dialog.
    Drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the width hint comes from twelve characters and an icon instead of the
    // longest entry, so the minimum width set above decides how narrow the list may get.
    Drives->setMinimumContentsLength(12);
    Frame.AddRow({Drives, Frame.Button(Form.btnRefresh)});
    Frame.AddGap(Form.cbVolumes, Form.ListView);

    QTreeView* List = Frame.List(Form.ListView);
    // The height is fixed to exactly three rows below; a horizontal scroll bar would take its
    // space from the last one.
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setRootIsDecorated(false);
    List->setIndentation(0);
    List->setMinimumWidth(Frame.Width(Form.ListView));
    // Tall enough for the three rows, Total, Free and Used.
    int RowHeight = List->fontMetrics().height() + Frame.Scaled(4);
    // Without a row there is nothing to measure, so the estimate from the font stands. With rows
    // the larger value wins: an estimate of 20 and a hint of 22 give 22.
    if (List->model()->rowCount() > 0) {
        RowHeight = std::max(RowHeight, List->sizeHintForRow(0));
    }
    // The frame is drawn inside the widget's height, so it is added at the top and the bottom:
    // rows of 22 and a frame of 1 make 3 * 22 + 2 * 1 = 68.
    List->setFixedHeight(3 * RowHeight + 2 * List->frameWidth());
    Frame.Root()->addWidget(List);
    Frame.AddGap(Form.ListView, Form.btnOk);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.cbVolumes, &Form.btnRefresh, &Form.ListView, &Form.btnOk, &Form.btnCancel});
}

void BuildRemoteView(TRemoteDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    Frame.Root()->addWidget(Frame.Label(Form.lblUrl));
    Frame.AddGap(Form.lblUrl, Form.edtUrl);
    Frame.Root()->addWidget(Frame.Edit(Form.edtUrl));
    Frame.AddGap(Form.edtUrl, Form.btnOk);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtUrl, &Form.btnOk, &Form.btnCancel});
}

} // namespace

// A search by rfind from position 0 can match only at the start, so these are prefix tests:
// "drive-removable-media" counts as "drive-removable". Names that match no test, the empty one
// included, keep the hard disk as their fallback.
QIcon VolumePictureIcon(const std::string& Name) {
    QStyle::StandardPixmap Fallback = QStyle::SP_DriveHDIcon;
    if (Name == "network-server" || Name.rfind("folder-remote", 0) == 0) {
        Fallback = QStyle::SP_DriveNetIcon;
    } else if (Name.rfind("media-optical", 0) == 0 || Name.rfind("drive-optical", 0) == 0) {
        Fallback = QStyle::SP_DriveCDIcon;
    } else if (Name.rfind("drive-removable", 0) == 0 || Name.rfind("media-flash", 0) == 0) {
        Fallback = QStyle::SP_DriveFDIcon;
    }
    return QIcon::fromTheme(QString::fromStdString(Name),
                            QApplication::style()->standardIcon(Fallback));
}

void RegisterSizeDialogViews(TQtModalHost& Host) {
    Host.Register<TDirectoryDialog>(BuildDirectoryView);
    Host.Register<TVolumesDialog>(BuildVolumesView);
    Host.Register<TRemoteDialog>(BuildRemoteView);
}

} // namespace zovorad
