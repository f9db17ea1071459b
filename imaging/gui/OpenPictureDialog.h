#pragma once

// The picture open dialog: Qt's own (non-native) file dialog with a preview pane on the
// right that shows the selected picture, its size and a button for a larger preview.

#include <QDialog>
#include <QFileDialog>
#include <QImage>

class QLabel;
class QToolButton;
class QFrame;

namespace lino {

// The paint box of the preview: "(None)" without a picture, the picture at its own size
// when it fits, else stretched from the top-left corner keeping its proportions.
class TPreviewPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPaintBox(QWidget* parent = nullptr);
    QImage Picture;
    // Where the picture is drawn in a box of `box` size.
    static QRect PictureRect(QSize picture, QSize box);
Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The modal "PreviewForm": the picture stretched over a panel of border 5.
class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    TPreviewForm(const QImage& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

class TFenwoldOpenPictureDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFenwoldOpenPictureDialog(QWidget* parent = nullptr);

    // Reads the preview of a file (by extension: JPEG, PSD, GIF, work files by their
    // stored preview, anything else through Qt's readers and the imaging adapter);
    // a null image when the file is missing or cannot be read.
    static QImage ReadPreview(const QString& path);
    // Shows the preview of `path` (called on every change of the selected file).
    void SelectFile(const QString& path);
    // Opens the preview window (the preview button and a double click on the paint box).
    void ShowPreview();

    QWidget* PicturePanel;
    QLabel* PictureLabel;
    QToolButton* PreviewButton;
    QFrame* PaintPanel;
    TPreviewPaintBox* PaintBox;
    const QImage& Picture() const { return PaintBox->Picture; }
};

} // namespace lino
