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
#include <QTreeWidget>
#include <algorithm>

namespace zovorad {

namespace {

constexpr int Gap = TQtDialogFrame::Gap;
constexpr int LabelGap = 3; // between a label and the field it names

// The reference places at 96 dpi (left, top, width by height):
//   lblDirectory 8,8 48x13; edtDirectory 8,24 185x21; btnBrowse 199,24 75x22;
//   cbProcessVolume 8,51 266x17; lblMask 8,74 28x13; edtMask 8,90 266x21;
//   btnOk 118,117 75x23; btnCancel 199,117 75x23; client area 282x148.
void BuildDirectoryView(TDirectoryDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    Frame.Root()->addWidget(Frame.Label(Form.lblDirectory));
    Frame.AddGap(LabelGap);
    Frame.AddRow({Frame.Edit(Form.edtDirectory, 185), Frame.Button(Form.btnBrowse)});
    Frame.AddGap(5);
    auto* ProcessVolume = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.cbProcessVolume, ProcessVolume);
    Frame.Root()->addWidget(ProcessVolume);
    Frame.AddGap(Gap);
    Frame.Root()->addWidget(Frame.Label(Form.lblMask));
    Frame.AddGap(LabelGap);
    Frame.Root()->addWidget(Frame.Edit(Form.edtMask, 266));
    Frame.AddGap(Gap);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtDirectory, &Form.btnBrowse, &Form.cbProcessVolume, &Form.edtMask,
                  &Form.btnOk, &Form.btnCancel});
}

// cbDrives 8,8 185x22; btnRefresh 199,8 75x22; ListView 8,36 266x61 (three
// rows); btnOk 118,103 75x23; btnCancel 199,103 75x23; client area 282x134.
void BuildVolumesView(TVolumesDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    auto* Drives = new QComboBox(&Dialog);
    Frame.Binder().Bind(Form.cbDrives, Drives, VolumePictureIcon);
    Drives->setMinimumWidth(Frame.Scaled(185));
    // A long volume name is cut in the middle of the list's own width
    // rather than widening the dialog.
    Drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drives->setMinimumContentsLength(12);
    Frame.AddRow({Drives, Frame.Button(Form.btnRefresh)});
    Frame.AddGap(Gap);

    auto* List = new QTreeWidget(&Dialog);
    Frame.Binder().Bind(Form.ListView, List);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setRootIsDecorated(false);
    List->setIndentation(0);
    List->setMinimumWidth(Frame.Scaled(266));
    // Tall enough for the three rows, Total, Free and Used.
    int RowHeight = List->fontMetrics().height() + Frame.Scaled(4);
    if (List->topLevelItemCount() > 0) {
        RowHeight = std::max(RowHeight, List->sizeHintForRow(0));
    }
    List->setFixedHeight(3 * RowHeight + 2 * List->frameWidth());
    Frame.Root()->addWidget(List);
    Frame.AddGap(Gap);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.cbDrives, &Form.btnRefresh, &Form.ListView, &Form.btnOk, &Form.btnCancel});
}

// Label1 8,8 188x13; edtUrl 8,24 266x21; btnOk 118,51 75x23; btnCancel
// 199,51 75x23; client area 282x82.
void BuildRemoteView(TRemoteDialog& Form, TQtDialog& Dialog) {
    TQtDialogFrame Frame(Dialog, 0);
    Frame.Root()->addWidget(Frame.Label(Form.Label1));
    Frame.AddGap(LabelGap);
    Frame.Root()->addWidget(Frame.Edit(Form.edtUrl, 266));
    Frame.AddGap(Gap);
    Frame.AddButtons(nullptr, {Frame.Button(Form.btnOk), Frame.Button(Form.btnCancel)});
    Frame.Finish({&Form.edtUrl, &Form.btnOk, &Form.btnCancel});
}

} // namespace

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
