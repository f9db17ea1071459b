#pragma once

// The imaging library adapter: reading and writing the less common picture formats and
// the colour operations and filters of the image editing window, over ImageMagick.
// Nothing here throws: every operation answers with a library result, 1 for success.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QPainter;

namespace lino {

// Library results.
inline constexpr int LeadSuccess = 1;
inline constexpr int LeadFailure = -1;           // the picture could not be read, written or changed
inline constexpr int LeadFileNotFound = -10;     // no such file, or it cannot be opened
inline constexpr int LeadInvalidParameter = -13; // a value outside the operation's range
inline constexpr int LeadEmptyPicture = -14;     // the operation needs a picture

// Format codes of the writer.
inline constexpr int FILE_PCX = 1;
inline constexpr int FILE_TIF = 3;
inline constexpr int FILE_TGA = 4;
inline constexpr int FILE_BMP = 6;
inline constexpr int FILE_JPEG = 23;
inline constexpr int FILE_PNG = 75;
inline constexpr int FILE_PSD = 76;

// The extensions the adapter registers with the picture loader, with their descriptions
// ("pcx" -> "PCX image", ...), in registration order.
struct LeadExtension {
    const char* extension;
    const char* description;
};
const LeadExtension* LeadExtensions(int* count);
// True when the adapter reads files with this extension (no dot, any case).
bool LeadHandlesExtension(const QString& extension);

// Bits per pixel the loader asks for on a screen of `depth` bits per pixel: 15 and 16
// become 24, everything else is taken as it is.
int LeadScreenBitsPerPixel(int depth);
// The depth of the primary screen (32 without a screen).
int ScreenDepth();

// Reads any picture the library knows (EPS through Ghostscript) into a 32-bit image
// (Format_ARGB32). `bitsPerPixel` 0 keeps what is stored; 24 or less makes the picture
// opaque. A null image on failure with the library result in `result`.
QImage LeadReadPicture(const QString& fileName, int bitsPerPixel, int* result, QString* error = nullptr);

// LeadLoadToBitmap: empties `bitmap` and fills it from the file at the screen's depth.
// Returns 1 on success; on failure `bitmap` stays empty.
int LeadLoadToBitmap(QImage& bitmap, const QString& fileName);
// The same for a given screen depth (tests).
int LeadLoadToBitmap(QImage& bitmap, const QString& fileName, int screenDepth);

// L_SaveBitmap: writes `picture` in the format of `formatCode` (unknown codes write a
// Windows bitmap). `bitsPerPixel` 24 or less drops the alpha channel; the JPEG quality
// factor runs from 2 (best) to 255 (smallest), 0 for the default. The file is written
// under a temporary name and renamed over the target only when complete. 1 on success.
int LeadSaveBitmap(const QImage& picture, const QString& fileName, int formatCode, int bitsPerPixel,
                   int qualityFactor, QString* error = nullptr);
// The file format name of a format code ("BMP", "JPEG", ...).
QString LeadFormatName(int formatCode);

// The picture operations of the image editing window and the gallery upload, applied in
// place to a 32-bit image. Each returns 1, LeadInvalidParameter for a value outside its
// range (the picture is then unchanged) or LeadEmptyPicture.
int LeadHistoEqualize(QImage& picture);
int LeadGrayScale(QImage& picture);
int LeadChangeIntensity(QImage& picture, int value);      // -500 .. 500
int LeadChangeContrast(QImage& picture, int value);       // -500 .. 500
int LeadChangeHue(QImage& picture, int value);            // -360 .. 360 degrees
int LeadChangeSaturation(QImage& picture, int value);     // -1000 .. 1000
int LeadAverageFilter(QImage& picture, int size);         // 1 .. 50 pixels square
int LeadMedianFilter(QImage& picture, int size);          // 1 .. 50 pixels square
int LeadSharpen(QImage& picture, int value);              // 500 .. 1000
int LeadResample(QImage& picture, int width, int height); // exact size, 1 .. 16384

// TLead: a picture held by the library, with the operations of the picture family.
class TLead {
public:
    TLead() = default;

    // From nothing: empty again; from another TLead: a deep copy. Pictures of other
    // kinds are not taken (use ConvertFromBitmap).
    void Assign(const TLead* other);
    bool GetEmpty() const { return m_picture.width() == 0 || m_picture.height() == 0; }
    int GetWidth() const { return m_picture.width(); }
    int GetHeight() const { return m_picture.height(); }
    // Resizes to the new width or height, keeping the other dimension.
    void SetWidth(int width);
    void SetHeight(int height);
    // Bits per pixel as stored in the file last loaded (32 for converted pictures).
    int BitsPerPixel() const { return m_bitsPerPixel; }

    // Reads the file as stored; 1 on success, the picture is then replaced.
    int LoadFromFile(const QString& fileName);
    // Writes a Windows bitmap (format code 6) at the picture's own depth when below 9 bits,
    // else 24 bits.
    int SaveToFile(const QString& fileName) const;
    // Clipboard exchange (needs a GUI application). Load returns false when the clipboard
    // holds no picture.
    bool LoadFromClipboardFormat();
    void SaveToClipboardFormat() const;

    // L_ConvertFromDDB / L_ConvertToDDB.
    int ConvertFromBitmap(const QImage& bitmap);
    QImage ToBitmap() const { return m_picture; }
    QImage& Picture() { return m_picture; }

    // Draws the picture at its own size at `topLeft`.
    void Draw(QPainter& canvas, QPoint topLeft) const;

private:
    QImage m_picture; // Format_ARGB32
    int m_bitsPerPixel = 0;
};

} // namespace lino
