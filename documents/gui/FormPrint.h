#pragma once

#include "skin/widgets/SkinnedForm.h"

#include <QPrinter>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace lino {

class HandDocument;
class THtmlViewer;

// The print window: prints the hand picture (with or without its lines, optionally on
// the background picture) as one page with a title under it and the logo in the corner,
// and the whole reading as a job of its own through an HTML viewer. When the printer is
// a PDF file, both go into that one file, the reading starting on a page of its own.
class TFormPrint : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormPrint(HandDocument& document, QWidget* parent = nullptr);
    ~TFormPrint() override;

    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    QCheckBox* CheckBoxImage;
    QCheckBox* CheckBoxLines;
    QCheckBox* CheckBoxBackground;
    QCheckBox* CheckBoxResult;
    QLabel* LabelCheckBoxImage;
    QLabel* LabelCheckBoxLines;
    QLabel* LabelCheckBoxBackground;
    QLabel* LabelCheckBoxResult;
    QLabel* LabelTitle;
    QLineEdit* EditTitle;
    TGraphicButton* PrintButton;
    TGraphicButton* ButtonPrintSetup;
    TGraphicButton* CancelButton;
    THtmlViewer* HTMLViewer; // hidden: prints the reading

    // The printer the window prints on; the setup dialog changes it. Made when first
    // needed (asking the system for its printers takes a while).
    QPrinter& Printer();

    void PrintButtonClick();
    void ButtonPrintSetupClick();
    // Neither the picture nor the lines: the background cannot be chosen.
    void CheckBoxLinesClick();

protected:
    void FormShow() override;
    void FormHide() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picture page on `painter`; false with a notice when it could not be made.
    bool PrintPicturePage(QPainter& painter);
    // The reading on the printer: a job of its own, or on `painter` after a new page.
    void PrintReading(QPainter* painter);

    HandDocument& m_document;
    std::unique_ptr<QPrinter> m_printer;
};

TFormPrint* FormPrint();

} // namespace lino
