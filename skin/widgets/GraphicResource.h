#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace lino {

// An invisible image control that holds a picture, usually a strip of button
// cells. Buttons refer to it through their resource; when its picture changes
// every resource that shows it is told through the registry.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr, const QString& name = {});
    ~TImage() override;

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    void ClearPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

class TGraphicResource;

// The registry of every graphic resource of the process; it forwards picture
// changes of image controls to the resources that use them.
class TGraphicNotificator {
public:
    static TGraphicNotificator& Instance();
    void Register(TGraphicResource* r);
    void Unregister(TGraphicResource* r);
    void PictureChanged(const TImage* image);
    std::size_t Count() const { return m_resources.size(); }

private:
    std::vector<TGraphicResource*> m_resources;
};

// Where the cells of a button lie in a strip image.
class TGraphicResource : public QObject {
    Q_OBJECT
public:
    explicit TGraphicResource(QObject* owner = nullptr);
    ~TGraphicResource() override;

    int AutoNormal() const { return m_autoNormal; }
    int AutoPressed() const { return m_autoPressed; }
    int AutoEnter() const { return m_autoEnter; }
    int AutoLeave() const { return m_autoLeave; }
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    int Index() const { return m_index; }
    TImage* Image() const { return m_image; }
    quint32 Color() const { return m_color; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void SetAutoNormal(int v) { setInt(m_autoNormal, v); }
    void SetAutoPressed(int v) { setInt(m_autoPressed, v); }
    void SetAutoEnter(int v) { setInt(m_autoEnter, v); }
    void SetAutoLeave(int v) { setInt(m_autoLeave, v); }
    void SetRows(int v) { setInt(m_rows, v); }
    void SetCols(int v) { setInt(m_cols, v); }
    void SetIndex(int v);
    void SetImage(TImage* image);
    void SetColor(quint32 v);
    void SetLeft(int v) { setInt(m_left, v); }
    void SetTop(int v) { setInt(m_top, v); }
    void SetWidth(int v) { setInt(m_width, v); }
    void SetHeight(int v) { setInt(m_height, v); }

    // Copies every property through the setters.
    void Assign(const TGraphicResource& other);
    // Stores the index without notifications (the slider's thumb uses it).
    void SetIndexQuiet(int v) { m_index = v; }

    // The strip picture, or a null image when there is none.
    const QImage& StripPicture() const;
    // Rectangle of a cell in the strip for the given cell size.
    QRect CellRect(int index, int cellWidth, int cellHeight) const;

    // Fired by every setter whose value changes (and when the strip changes).
    void FireChange() { Q_EMIT OnChange(); }

Q_SIGNALS:
    void OnChange();
    // Index changed to a new value (after OnChange); the owning button starts
    // its state effect from here.
    void IndexChanged(int newIndex);
    // Index is about to change while the owner may be fading.
    void IndexChanging();

private:
    void setInt(int& field, int v);

    int m_autoNormal = 0;
    int m_autoPressed = 1;
    int m_autoEnter = -1;
    int m_autoLeave = -1;
    int m_rows = 1;
    int m_cols = 2;
    int m_index = 0;
    QPointer<TImage> m_image;
    quint32 m_color;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

enum class TStateEffect { seNone, seFading };

// Per cell 0..4: whether showing that cell starts a fade.
struct TStateEffects {
    TStateEffect seState0 = TStateEffect::seNone;
    TStateEffect seState1 = TStateEffect::seNone;
    TStateEffect seState2 = TStateEffect::seNone;
    TStateEffect seState3 = TStateEffect::seNone;
    TStateEffect seState4 = TStateEffect::seNone;
    TStateEffect At(int index) const;
    void Set(int index, TStateEffect e);
};

struct TFadingEffect {
    int feStart = 1;
    int feFinish = 60;
    int feStep = 10;
    bool feSensitive = false;
    int feInterval = 50;
    bool feRepeated = false;
};

} // namespace lino
