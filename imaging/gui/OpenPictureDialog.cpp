/*
 * The preview pane of the picture open dialog: each change of the dialog's current file runs
 * SelectFile, which reads the file through ReadPreview and stores the result in the paint box's
 * Picture. The paint box draws it in the place PictureRect computes. The preview button and a
 * double click on the paint box both run ShowPreview, which shrinks that same stored picture to
 * the screen and shows it in a modal TPreviewForm. Until SelectFile has stored a readable picture,
 * the button is disabled and ShowPreview returns at once.
 */
#include "OpenPictureDialog.h"

#include "ImagingGui.h"

#include "base/jpeg/Jpeg.h"
#include "imaging/magick/Lead.h"
#include "skin/core/SkinImage.h"

#include "base/config/Config.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace lino {

TPreviewPaintBox::TPreviewPaintBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox"));
    setMinimumSize(150, 150);
}

// An empty picture or box gives an empty rectangle, so nothing is drawn. The products are taken in
// qint64 so large sizes cannot overflow int. Example: a 400x100 picture in a 200x200 box compares
// 400*200=80000 with 100*200=20000, so it is stretched to the box width and drawn as 0,0,200,50.
QRect TPreviewPaintBox::PictureRect(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // A picture that fits is centred at its own size: a 100x50 picture in a 150x150 box starts at
    // (25,50).
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return QRect(QPoint((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2),
                     picture);
    // Stretched from the top-left corner keeping the proportions, to the box width when
    // the picture is relatively wider than the box, else to the box height, so that it
    // never runs past the box (a tall picture in a narrow box would otherwise be cut).
    if (qint64(picture.width()) * box.height() > qint64(picture.height()) * box.width())
        return QRect(0, 0, box.width(),
                     static_cast<int>(qint64(picture.height()) * box.width() / picture.width()));
    return QRect(0, 0, static_cast<int>(qint64(picture.width()) * box.height() / picture.height()),
                 box.height());
}

void TPreviewPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (Picture.isNull()) {
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("(None)"));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target rectangle is recomputed at every paint, so resizing the dialog rescales the
    // picture.
    p.drawImage(PictureRect(Picture.size(), size()), Picture);
}

void TPreviewPaintBox::mouseDoubleClickEvent(QMouseEvent*) {
    Q_EMIT doubleClicked();
}

// As a Qt::Tool window the form stays over its parent dialog.
TPreviewForm::TPreviewForm(const QImage& picture, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_picture(picture) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);
    // The panel's client area is the picture plus 10 pixels each way, inside a border of 5.
    if (!m_picture.isNull())
        resize(m_picture.width() + 20, m_picture.height() + 20);
    else
        resize(200, 200);
}

void TPreviewForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_picture.isNull())
        p.drawImage(rect().adjusted(5, 5, -5, -5), m_picture);
}

TFenwoldOpenPictureDialog::TFenwoldOpenPictureDialog(QWidget* parent) : QFileDialog(parent) {
    // A native dialog has no Qt grid layout, so the qobject_cast below would find none and the
    // picture panel would never be added.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    PicturePanel = new QWidget(this);
    PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
    auto* panelLayout = new QVBoxLayout(PicturePanel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    PictureLabel = new QLabel(QStringLiteral("Picture:"), PicturePanel);
    PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
    PreviewButton = new QToolButton(PicturePanel);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    PreviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    PreviewButton->setToolTip(QStringLiteral("Preview"));
    PreviewButton->setEnabled(false);
    top->addWidget(PictureLabel, 1);
    top->addWidget(PreviewButton);
    panelLayout->addLayout(top);
    PaintPanel = new QFrame(PicturePanel);
    PaintPanel->setObjectName(QStringLiteral("PaintPanel"));
    PaintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* paintLayout = new QVBoxLayout(PaintPanel);
    paintLayout->setContentsMargins(2, 2, 2, 2);
    PaintBox = new TPreviewPaintBox(PaintPanel);
    paintLayout->addWidget(PaintBox);
    panelLayout->addWidget(PaintPanel, 1);

    // The panel joins the dialog's grid as a new column on the right.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(PicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
    PicturePanel->setMinimumWidth(260);
    // Room for the file list's columns beside the preview.
    resize(860, 480);

    // currentChanged fires for every newly highlighted file, so a preview is read on each
    // selection, not only on accept.
    connect(this, &QFileDialog::currentChanged, this, &TFenwoldOpenPictureDialog::SelectFile);
    connect(PreviewButton, &QToolButton::clicked, this, &TFenwoldOpenPictureDialog::ShowPreview);
    connect(PaintBox, &TPreviewPaintBox::doubleClicked, this, &TFenwoldOpenPictureDialog::ShowPreview);
    // Closing the dialog hides any visible hint.
    connect(this, &QDialog::finished, this, [] { QToolTip::hideText(); });
}

QImage TFenwoldOpenPictureDialog::ReadPreview(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {};
    const QString ext = info.suffix().toLower();
    QImage picture;
    // An exception from any reader leaves a null picture, which SelectFile treats as "no preview".
    try {
        const QString workExt = GetTerm(QStringLiteral("WorkFileExt")).toLower();
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
            picture = ReadJpegFile(path);
        } else if (ext == QLatin1String("psd")) {
            if (!LoadPsdBitmap(picture, path).ok())
                picture = QImage();
        } else if (!workExt.isEmpty() && (ext == workExt || QLatin1Char('.') + ext == workExt)) {
            picture = LoadWorkFilePreview(path).picture;
        } else if (ext == QLatin1String("gif") || LeadHandlesExtension(ext)) {
            // The status written to r is not looked at; only a null picture counts as failure.
            int r = 0;
            picture = LeadReadPicture(path, 32, &r);
        } else {
            picture = QImage(path);
            if (picture.isNull()) {
                int r = 0;
                picture = LeadReadPicture(path, 32, &r);
            }
        }
    } catch (const std::exception&) {
        picture = QImage();
    }
    return picture;
}

void TFenwoldOpenPictureDialog::SelectFile(const QString& path) {
    PaintBox->Picture = ReadPreview(path);
    if (!PaintBox->Picture.isNull()) {
        // The label then shows only the size, for example " (640x480)", in place of "Picture:".
        PictureLabel->setText(
            QString::asprintf(" (%dx%d)", PaintBox->Picture.width(), PaintBox->Picture.height()));
        PreviewButton->setEnabled(true);
    } else {
        PictureLabel->setText(QStringLiteral("Picture:"));
        PreviewButton->setEnabled(false);
    }
    PaintBox->update();
}

void TFenwoldOpenPictureDialog::ShowPreview() {
    if (PaintBox->Picture.isNull())
        return;
    // A picture larger than the screen is shown smaller, in its proportions: the window
    // (the picture and its margin of 10) fits the room FitOnScreen leaves.
    QImage picture = PaintBox->Picture;
    if (QScreen* s = screen()) {
        // The 8 by 36 pixels are the frame room FitOnScreen keeps free (4 each side, 32 on top and
        // 4 below), and the 20 is the form's margin of 10 on each side. A 1920x1040 available area
        // leaves room for 1892x984.
        const QSize room = s->availableGeometry().size() - QSize(8 + 20, 36 + 20);
        if (room.isValid() && (picture.width() > room.width() || picture.height() > room.height()))
            picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The form lives on the stack, and exec blocks until it is closed.
    TPreviewForm form(picture, this);
    FitOnScreen(form);
    form.exec();
}

} // namespace lino
