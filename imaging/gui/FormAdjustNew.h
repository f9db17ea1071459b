#pragma once

#include "imaging/core/HandFit.h"
#include "skin/widgets/PictureArea.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;

namespace lino {

class HandDocument;

class TFormAdjustNew;

// A plain picture shown at its own size (the side picture of the confirmed mode).
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    TPictureBox(QWidget* parent, const QString& name);
    QImage Picture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One drawn element of the adjustment view.
struct AdjustElement {
    enum Kind { Background, Image, FirstMarker, SecondMarker };
    Kind kind = Background;
    int left = 0;
    int top = 0;
    QImage picture; // markers only, 32-bit with alpha
    QRect rect() const { return QRect(QPoint(left, top), picture.size()); }
};

// Hand image adjustment: the new photograph shown whole with two markers to drag onto the
// hand; the first OK turns, cuts and scales it into the hand document's picture, the
// second OK has the document analyse it.
class TFormAdjustNew : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormAdjustNew(HandDocument& document, QWidget* parent = nullptr);
    ~TFormAdjustNew() override;

    TImage* ImageButtons;
    TPictureArea* ResImage; // the view: the composition, view-sized
    TPictureBox* ImageBlanck;
    QLabel* LabelAdjustHint; // where the markers go, while they are being placed
    // Paints black all but the hand grown from the palm, and cuts by the markers' distance so
    // a tilted hand stays whole; remembered in the configuration, on by default.
    QCheckBox* ClearBackgroundBox;
    bool MarkersSuggested = false; // the markers were placed on the hand found in the picture
    TGraphicButton* OkButton;
    TGraphicButton* CancelButton;
    TGraphicButton* ButtonEditImage;

    // Set: the interactive fitting; clear: the fitted picture is shown and OK hands it on.
    bool NewImage = true;

    // State of the fitting (view coordinates).
    HandQuad Quad;
    std::vector<AdjustElement> Elements;
    QImage Source;      // 32-bit copy of the document's picture
    QImage Composition; // view-sized
    QRgb Background = qRgb(0, 0, 0);
    int Current = -1; // index of the element a press picked
    int HandleCode = 0;
    HandFitResult LastFit; // the first confirmation's result

    // The marker elements (nullptr when the picture was missing).
    const AdjustElement* Marker(AdjustElement::Kind kind) const;
    AdjustElement* Marker(AdjustElement::Kind kind);

    void OKButtonClick();
    // Closes the window; the hand there was before the picture was brought in comes back.
    void CancelButtonClick();
    void ButtonEditImageClick();
    void ResImageMouseDown(Qt::MouseButton button, QPoint p);
    void ResImageMouseMove(Qt::MouseButtons buttons, QPoint p);
    void ResImageMouseUp(QPoint p);
    void Repaint();
    // The pointer shape the view shows for a handle code.
    static QCursor CursorForCode(int code);

    // The image editing window, once it exists: runs it on the hand picture and returns whether
    // the person accepted; until then the edit button stays disabled.
    void SetImageEditor(std::function<bool()> editor);

protected:
    void FormShow() override;
    void FormHide() override;

private:
    TGraphicButton* MakeButton(const QString& name, QRect bounds);
    void StartFitting();
    // Places the markers on the hand found in the picture (their start places without one).
    void SuggestMarkerPlaces();
    void ShowConfirmed();
    QImage LoadMarker(const QString& name) const;

    HandDocument& m_document;
    std::function<bool()> m_editor;
    QPoint m_offset;
    bool m_blanckRead = false;
    QPoint m_previous;
    bool m_mouseDown = false;
    bool m_grabCursor = false;
    std::optional<TopEdgeDrag> m_topDrag;
    // The fitting as the person left it, kept while the fitted picture is analysed:
    // a hand that is not recognised brings the person back to it.
    struct Fitting {
        QImage source;
        HandQuad quad;
        std::vector<AdjustElement> elements;
        QRgb background;
    };
    std::optional<Fitting> m_resume;
};

// The adjustment window of the program (null before start-up created it).
TFormAdjustNew* FormAdjustNew();

} // namespace lino
