#pragma once

// Builds PSD files byte by byte for tests and the fuzzers' seed corpus.
#include <QByteArray>
#include <QList>

namespace psdtest {

inline void put16(QByteArray& b, int v) {
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}
inline void put32(QByteArray& b, quint32 v) {
    put16(b, int(v >> 16));
    put16(b, int(v & 0xFFFF));
}

struct Header {
    int channels = 4;
    quint32 width = 1;
    quint32 height = 1;
    int depth = 8;
    int mode = 3;
    int version = 1;
    QByteArray signature = "8BPS";
    quint32 resourceBlockSize = 0;
    int compression = 0;
};

// Header, three length-prefixed blocks (resources of the given size) and the compression word.
inline QByteArray header(const Header& h) {
    QByteArray b = h.signature;
    put16(b, h.version);
    b.append(6, '\0');
    put16(b, h.channels);
    put32(b, h.height);
    put32(b, h.width);
    put16(b, h.depth);
    put16(b, h.mode);
    put32(b, 0);
    put32(b, h.resourceBlockSize);
    b.append(qsizetype(h.resourceBlockSize), '\x5A');
    put32(b, 0);
    put16(b, h.compression);
    return b;
}

} // namespace psdtest
