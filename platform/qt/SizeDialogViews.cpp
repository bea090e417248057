#include "platform/qt/SizeDialogViews.h"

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
#include <cmath>
#include <initializer_list>

namespace zovorad {

namespace {

// The reference layout is drawn for Tahoma 8 pt at 96 dpi, 13 pixels high;
// widths and gaps grow in proportion to the desktop's font.
constexpr qreal ReferenceFontHeight = 13;
constexpr int Margin = 8;
constexpr int Gap = 6;      // between rows and between side-by-side controls
constexpr int LabelGap = 3; // between a label and the field it names
constexpr int ButtonWidth = 75;

// Builds the frame of one dialog and scales the reference pixels.
class TDialogFrame {
public:
    explicit TDialogFrame(TQtDialog& Dialog) : FDialog(Dialog) {
        // A fixed dialog border: a title, a close box, no minimise or
        // maximise, no context help.
        Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        Dialog.setSizeGripEnabled(false);
        Dialog.ensurePolished();
        FScale = QFontMetricsF(Dialog.font()).height() / ReferenceFontHeight;
        FRoot = new QVBoxLayout(&Dialog);
        FRoot->setContentsMargins(Scaled(Margin), Scaled(Margin), Scaled(Margin), Scaled(Margin));
        FRoot->setSpacing(0);
    }

    int Scaled(int Pixels) const { return static_cast<int>(std::lround(Pixels * FScale)); }
    QVBoxLayout* Root() const { return FRoot; }
    TQtBinder& Binder() { return FDialog.Binder(); }

    QLabel* Label(TLabel& Model) {
        auto* Widget = new QLabel(&FDialog);
        Binder().Bind(Model, Widget);
        return Widget;
    }
    QLineEdit* Edit(TEdit& Model, int Width) {
        auto* Widget = new QLineEdit(&FDialog);
        Binder().Bind(Model, Widget);
        Widget->setMinimumWidth(Scaled(Width));
        return Widget;
    }
    QPushButton* Button(TButton& Model) {
        auto* Widget = new QPushButton(&FDialog);
        Binder().Bind(Model, Widget);
        Widget->setMinimumWidth(Scaled(ButtonWidth));
        return Widget;
    }

    void AddGap(int Pixels) { FRoot->addSpacing(Scaled(Pixels)); }
    // A row of widgets side by side; the first takes the spare width.
    void AddRow(std::initializer_list<QWidget*> Widgets) {
        auto* Row = new QHBoxLayout;
        Row->setSpacing(Scaled(Gap));
        bool First = true;
        for (QWidget* Widget : Widgets) {
            Row->addWidget(Widget, First ? 1 : 0);
            First = false;
        }
        FRoot->addLayout(Row);
    }
    // OK and Cancel at the right of the bottom row.
    void AddButtons(TButton& Ok, TButton& Cancel) {
        auto* Row = new QHBoxLayout;
        Row->setSpacing(Scaled(Gap));
        Row->addStretch(1);
        Row->addWidget(Button(Ok));
        Row->addWidget(Button(Cancel));
        FRoot->addLayout(Row);
    }

    // The keyboard focus order of the controls, by name; focus starts at
    // the first of them. The dialog's size is fixed to its layout.
    void Finish(std::initializer_list<const TControl*> TabOrder) {
        QWidget* Previous = nullptr;
        for (const TControl* Control : TabOrder) {
            auto* Widget = FDialog.findChild<QWidget*>(QString::fromStdString(Control->Name));
            if (!Widget) {
                continue;
            }
            if (Previous) {
                QWidget::setTabOrder(Previous, Widget);
            } else {
                Widget->setFocus();
            }
            Previous = Widget;
        }
        // The fields' reference widths give the client area at least its
        // reference width of 282 pixels.
        FRoot->setSizeConstraint(QLayout::SetFixedSize);
        FRoot->activate();
    }

private:
    TQtDialog& FDialog;
    qreal FScale = 1;
    QVBoxLayout* FRoot = nullptr;
};

// The reference places at 96 dpi (left, top, width by height):
//   lblDirectory 8,8 48x13; edtDirectory 8,24 185x21; btnBrowse 199,24 75x22;
//   cbProcessVolume 8,51 266x17; lblMask 8,74 28x13; edtMask 8,90 266x21;
//   btnOk 118,117 75x23; btnCancel 199,117 75x23; client area 282x148.
void BuildDirectoryView(TDirectoryDialog& Form, TQtDialog& Dialog) {
    TDialogFrame Frame(Dialog);
    Frame.Root()->addWidget(Frame.Label(Form.lblDirectory));
    Frame.AddGap(LabelGap);
    auto* Browse = new QPushButton(&Dialog);
    Frame.Binder().Bind(Form.btnBrowse, Browse);
    Browse->setMinimumWidth(Frame.Scaled(ButtonWidth));
    Frame.AddRow({Frame.Edit(Form.edtDirectory, 185), Browse});
    Frame.AddGap(5);
    auto* ProcessVolume = new QCheckBox(&Dialog);
    Frame.Binder().Bind(Form.cbProcessVolume, ProcessVolume);
    Frame.Root()->addWidget(ProcessVolume);
    Frame.AddGap(Gap);
    Frame.Root()->addWidget(Frame.Label(Form.lblMask));
    Frame.AddGap(LabelGap);
    Frame.Root()->addWidget(Frame.Edit(Form.edtMask, 266));
    Frame.AddGap(Gap);
    Frame.AddButtons(Form.btnOk, Form.btnCancel);
    Frame.Finish({&Form.edtDirectory, &Form.btnBrowse, &Form.cbProcessVolume, &Form.edtMask,
                  &Form.btnOk, &Form.btnCancel});
}

// cbDrives 8,8 185x22; btnRefresh 199,8 75x22; ListView 8,36 266x61 (three
// rows); btnOk 118,103 75x23; btnCancel 199,103 75x23; client area 282x134.
void BuildVolumesView(TVolumesDialog& Form, TQtDialog& Dialog) {
    TDialogFrame Frame(Dialog);
    auto* Drives = new QComboBox(&Dialog);
    Frame.Binder().Bind(Form.cbDrives, Drives, VolumePictureIcon);
    Drives->setMinimumWidth(Frame.Scaled(185));
    // A long volume name is cut in the middle of the list's own width
    // rather than widening the dialog.
    Drives->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drives->setMinimumContentsLength(12);
    auto* Refresh = new QPushButton(&Dialog);
    Frame.Binder().Bind(Form.btnRefresh, Refresh);
    Refresh->setMinimumWidth(Frame.Scaled(ButtonWidth));
    Frame.AddRow({Drives, Refresh});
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
    Frame.AddButtons(Form.btnOk, Form.btnCancel);
    Frame.Finish({&Form.cbDrives, &Form.btnRefresh, &Form.ListView, &Form.btnOk, &Form.btnCancel});
}

// Label1 8,8 188x13; edtUrl 8,24 266x21; btnOk 118,51 75x23; btnCancel
// 199,51 75x23; client area 282x82.
void BuildRemoteView(TRemoteDialog& Form, TQtDialog& Dialog) {
    TDialogFrame Frame(Dialog);
    Frame.Root()->addWidget(Frame.Label(Form.Label1));
    Frame.AddGap(LabelGap);
    Frame.Root()->addWidget(Frame.Edit(Form.edtUrl, 266));
    Frame.AddGap(Gap);
    Frame.AddButtons(Form.btnOk, Form.btnCancel);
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
