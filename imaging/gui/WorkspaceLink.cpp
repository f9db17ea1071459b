#include "ImagingGui.h"

#include "palm/gui/FormLinoscope.h"
#include "palm/gui/FormPalmObjects.h"
#include "palm/reading/WorkFile.h"

#include <stdexcept>

namespace lino {

// The workspace window is looked up at every call: it may be created after these windows.
bool LinkImagingToWorkspace() {
    WorkspaceLinks& w = Workspace();
    w.ResetReadingSigns = [] {
        if (TFormLinoscope* ws = FormLinoscope())
            ws->ResetReadingSigns();
    };
    w.AnalyseHand = [](const QImage& fitted) {
        TFormLinoscope* ws = FormLinoscope();
        return ws && ws->AnalyseHand(fitted);
    };
    w.HideWorkspace = [] {
        TFormLinoscope* ws = FormLinoscope();
        if (!ws)
            return;
        if (TFormPalmObjects* objects = ws->PalmObjects(); objects && objects->isVisible())
            objects->close();
        if (ws->isVisible())
            ws->hide();
    };
    w.SetBackgroundColor = [](QRgb color) {
        if (TFormLinoscope* ws = FormLinoscope())
            ws->SetBackgroundColor(color);
    };
    w.LoadWork = [](const QString& path) {
        TFormLinoscope* ws = FormLinoscope();
        if (!ws)
            throw std::runtime_error("no workspace");
        // A work file without text is no work: the person is told like for a damaged file.
        if (LoadWorkFile(ws->Model, path) != 1)
            throw WorkFileError("the work file holds no model");
        ws->ShowLoadedWork();
    };
    w.SaveWork = [](const QString& path) {
        TFormLinoscope* ws = FormLinoscope();
        if (!ws)
            throw std::runtime_error("no workspace");
        SaveWorkFile(ws->Model, path, AdjustBackgroundColor());
    };
    w.PalmImage = [] {
        TFormLinoscope* ws = FormLinoscope();
        return ws ? ws->Model.PalmImage : QImage();
    };
    w.Snapshot = [] {
        TFormLinoscope* ws = FormLinoscope();
        if (!ws)
            return QImage();
        ws->RenderSnapshot(true, true);
        QImage snapshot = ws->Model.HandSnapshot;
        ws->Model.HandSnapshot = QImage(); // released once written
        return snapshot;
    };
    return true;
}

} // namespace lino
