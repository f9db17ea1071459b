#pragma once

// Scanners through SANE: the list of devices and the acquisition of one picture.
// Every failure is a value with the scanner's own status text; nothing throws.

#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace lino {

struct ScannerDevice {
    QString name;   // what sane_open takes ("test:0")
    QString vendor; // "Noname"
    QString model;  // "frontend-tester"
    QString type;   // "virtual device"
    // "Noname frontend-tester (test:0)"
    QString label() const;
};

struct ScannerList {
    std::vector<ScannerDevice> devices;
    QString error; // the SANE status text when the list could not be read
    bool ok() const { return error.isEmpty(); }
};

// The scanners SANE knows now (SANE_CONFIG_DIR chooses the backends, as for any
// SANE program). Network scanners are asked for as well.
ScannerList ListScanners();

struct ScanResult {
    enum class Error {
        None,
        Cancelled, // the progress handler asked to stop
        Failed,    // the device could not be opened or the scan failed: `text` says why
    };
    Error error = Error::None;
    QString text;   // the SANE status text ("Error during device I/O") on failure
    int status = 0; // the SANE status code on failure
    QImage image;   // 32 bits per pixel, opaque
    bool ok() const { return error == Error::None; }
};

// An option set before the scan: its SANE name and its value as a scanner program
// writes it ("mode" "Color", "resolution" "150", "preview" "no"). Options the
// device does not have, or that are inactive, are passed over.
using ScanOptions = std::vector<std::pair<QString, QString>>;

// What a scan asks of a device unless told otherwise: colour at 150 dpi, a fair
// size for a hand on a flat-bed.
ScanOptions DefaultScanOptions();

// Told the share of the picture read so far (0 to 100, or -1 while the height is
// not known); returns false to stop the scan.
using ScanProgress = std::function<bool(int percent)>;

// Opens the device, sets the options, scans one picture and closes the device.
// Grey, colour and three-pass colour frames of 1, 8 or 16 bits are read; a
// picture whose height the device did not know beforehand (a hand scanner) is
// read to its end.
ScanResult ScanPicture(const QString& device, const ScanOptions& options = DefaultScanOptions(),
                       const ScanProgress& progress = {});

} // namespace lino
