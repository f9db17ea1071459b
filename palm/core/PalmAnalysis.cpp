#include "PalmAnalysis.h"

#include "base/config/Bitmap.h"
#include "base/config/Numeric.h"

#include <QPolygon>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lino {

static_assert(std::numeric_limits<Real>::digits == 64, "the palm geometry needs 80-bit extended precision");

namespace {

constexpr QRgb Black = 0x00000000u;

// Writes `color` on the one-pixel outline of the rectangle (l, t, r, b), right and
// bottom exclusive, clipped to the image.
void FrameRect(QImage& img, int l, int t, int r, int b, QRgb color) {
    if (r <= l || b <= t)
        return;
    const int w = img.width(), h = img.height();
    auto put = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            reinterpret_cast<QRgb*>(img.scanLine(y))[x] = color;
    };
    for (int x = l; x < r; ++x) {
        put(x, t);
        put(x, b - 1);
    }
    for (int y = t; y < b; ++y) {
        put(l, y);
        put(r - 1, y);
    }
}

// The two-pixel black frame drawn after each smoothing pass.
void DrawBlackFrame(QImage& img) {
    const int w = img.width(), h = img.height();
    FrameRect(img, 0, 0, w, h, Black);
    FrameRect(img, 1, 1, w - 1, h - 1, Black);
}

bool IsPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

int Log2(int v) {
    int s = 0;
    while ((1 << s) < v)
        ++s;
    return s;
}

// The row loops below are built twice, for AVX2 and for the baseline processor, and the
// one the processor supports is chosen when the program starts. Integer arithmetic:
// both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define LINO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LINO_VECTOR_CLONES
#endif

// Widens one row of 32-bit pixels into four 16-bit lanes per pixel (blue, green, red, alpha).
LINO_VECTOR_CLONES void WidenRow(const uint8_t* __restrict src, int lanes, uint16_t* __restrict out) {
    for (int i = 0; i < lanes; ++i)
        out[i] = src[i];
}

// 16-bit lane sums of the 3x3 window for lanes [first, last] (four lanes per
// pixel); `k0` replaces the upper-left weight. Sums never exceed 255 * 257.
LINO_VECTOR_CLONES void ConvolveLanes(const uint16_t* __restrict a, const uint16_t* __restrict b,
                                      const uint16_t* __restrict c, uint16_t* __restrict acc, int first,
                                      int last, const std::array<int, 9>& kernel, int k0) {
    const uint16_t w0 = static_cast<uint16_t>(k0), w1 = static_cast<uint16_t>(kernel[1]),
                   w2 = static_cast<uint16_t>(kernel[2]), w3 = static_cast<uint16_t>(kernel[3]),
                   w4 = static_cast<uint16_t>(kernel[4]), w5 = static_cast<uint16_t>(kernel[5]),
                   w6 = static_cast<uint16_t>(kernel[6]), w7 = static_cast<uint16_t>(kernel[7]),
                   w8 = static_cast<uint16_t>(kernel[8]);
    for (int i = first; i <= last; ++i)
        acc[i] = static_cast<uint16_t>(w0 * a[i - 4] + w1 * a[i] + w2 * a[i + 4] + w3 * b[i - 4] + w4 * b[i] +
                                       w5 * b[i + 4] + w6 * c[i - 4] + w7 * c[i] + w8 * c[i + 4]);
}

// Lane sums of each pixel with its left and right neighbours, for lanes 4 .. lanes - 5.
LINO_VECTOR_CLONES void HorizontalSums(const uint16_t* __restrict row, int lanes, uint16_t* __restrict sums) {
    for (int i = 4; i < lanes - 4; ++i)
        sums[i] = static_cast<uint16_t>(row[i - 4] + row[i] + row[i + 4]);
}

// The same for a kernel whose eight outer weights are all `ring`: ring times the
// window's sum (from the rows' horizontal sums) plus (centre - ring) times the
// centre, less the upper-left tap when `dropUpperLeft`. Wrapping 16-bit
// arithmetic gives the exact in-range sums.
LINO_VECTOR_CLONES void ConvolveRingLanes(const uint16_t* __restrict a, const uint16_t* __restrict b,
                                          const uint16_t* __restrict ha, const uint16_t* __restrict hb,
                                          const uint16_t* __restrict hc, uint16_t* __restrict acc, int first,
                                          int last, int ring, int centre, bool dropUpperLeft) {
    const uint16_t w = static_cast<uint16_t>(ring), wc = static_cast<uint16_t>(centre - ring);
    const uint16_t w0 = dropUpperLeft ? w : 0;
    for (int i = first; i <= last; ++i)
        acc[i] = static_cast<uint16_t>(w * (ha[i] + hb[i] + hc[i]) + wc * b[i] - w0 * a[i - 4]);
}

// Lanes shifted down to bytes.
LINO_VECTOR_CLONES void NarrowLanes(const uint16_t* __restrict lanes, int n, int shift,
                                    uint8_t* __restrict out) {
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(lanes[i] >> shift);
}

inline QRgb PackChannels(unsigned b, unsigned g, unsigned r) {
    return b | (g << 8) | (r << 16);
}

inline int Clamp255(long long v) {
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

} // namespace

void SmoothFilter(QImage& source, QImage& dest, const PalmRect& sourceRect, const std::array<int, 9>& kernel,
                  int divisor, QPoint destOrigin) {
    if (source.isNull() || dest.isNull() || divisor == 0)
        return;
    const bool inPlace = &source == &dest;
    if (source.depth() != 32)
        source.convertTo(BitmapFormat);
    if (!inPlace && dest.depth() != 32)
        dest.convertTo(BitmapFormat);

    const int sw = source.width(), sh = source.height();
    const int dw = dest.width(), dh = dest.height();
    const int L = sourceRect.Left, T = sourceRect.Top, R = sourceRect.Right, B = sourceRect.Bottom;
    // Centre (x, y) writes destination (x - L + dx, y - T - 1 + dy).
    const int colShift = destOrigin.x() - L;
    const int rowShift = destOrigin.y() - T - 1;
    // Centres whose 3x3 window lies in the source and whose target lies in the destination.
    const int ys = std::max({T + 1, 1, -rowShift});
    const int ye = std::min({B - 2, sh - 2, dh - 1 - rowShift});
    const int xs = std::max({L + 1, 1, -colShift});
    const int xe = std::min({L + (R - L - 2), sw - 2, dw - 1 - colShift});
    if (ys > ye || xs > xe)
        return;

    // Fast path: non-negative kernel, power-of-two divisor not below its sum (no
    // clamping needed, 16-bit sums cannot overflow), and either two bitmaps or the
    // aligned in-place case (destination row one above the centre, same column),
    // where the only value read after being written is the upper-left neighbour.
    int sum = 0;
    bool nonNegative = true;
    for (int k : kernel) {
        sum += k;
        nonNegative = nonNegative && k >= 0;
    }
    const bool aligned = colShift == 0 && rowShift == -1;
    const bool fast =
        nonNegative && IsPowerOfTwo(divisor) && divisor <= 256 && sum <= divisor && (!inPlace || aligned);

    if (!fast) {
        // Reads whatever each pixel holds at the moment, so an in-place pass sees
        // its own results exactly as a sequential pass would.
        uchar* dbits = dest.bits();
        const qsizetype dstride = dest.bytesPerLine();
        const uchar* sbits = inPlace ? dbits : source.constBits();
        const qsizetype sstride = inPlace ? dstride : source.bytesPerLine();
        auto src = [&](int x, int y) { return reinterpret_cast<const QRgb*>(sbits + y * sstride)[x]; };
        for (int y = ys; y <= ye; ++y) {
            for (int x = xs; x <= xe; ++x) {
                long long s[3] = {0, 0, 0};
                int k = 0;
                for (int dyy = -1; dyy <= 1; ++dyy)
                    for (int dxx = -1; dxx <= 1; ++dxx, ++k) {
                        const QRgb p = src(x + dxx, y + dyy);
                        s[0] += static_cast<long long>(kernel[static_cast<size_t>(k)]) * (p & 0xff);
                        s[1] += static_cast<long long>(kernel[static_cast<size_t>(k)]) * ((p >> 8) & 0xff);
                        s[2] += static_cast<long long>(kernel[static_cast<size_t>(k)]) * ((p >> 16) & 0xff);
                    }
                const QRgb out = PackChannels(static_cast<unsigned>(Clamp255(s[0] / divisor)),
                                              static_cast<unsigned>(Clamp255(s[1] / divisor)),
                                              static_cast<unsigned>(Clamp255(s[2] / divisor)));
                reinterpret_cast<QRgb*>(dbits + (y + rowShift) * dstride)[x + colShift] = out;
            }
        }
        return;
    }

    const int shift = Log2(divisor);
    uchar* dbits = dest.bits(); // detaches dest before the source is read
    const qsizetype dstride = dest.bytesPerLine();
    const uchar* sbits = inPlace ? dbits : source.constBits();
    const qsizetype sstride = inPlace ? dstride : source.bytesPerLine();
    auto srow = [&](int y) { return sbits + y * sstride; };

    // Three widened source rows (above, centre, below), read before this pass
    // writes into them: in the aligned in-place case row y-1 is written only while
    // centre row y is processed, after it has been widened.
    const int lanes = sw * 4;
    const size_t laneCount = static_cast<size_t>(lanes);
    std::vector<uint16_t> buffers(laneCount * 7);
    uint16_t* r0 = buffers.data();
    uint16_t* r1 = r0 + laneCount;
    uint16_t* r2 = r1 + laneCount;
    uint16_t* h0 = r2 + laneCount; // horizontal sums of r0, r1, r2
    uint16_t* h1 = h0 + laneCount;
    uint16_t* h2 = h1 + laneCount;
    uint16_t* acc = h2 + laneCount;

    const bool ringKernel = kernel[0] == kernel[1] && kernel[0] == kernel[2] && kernel[0] == kernel[3] &&
                            kernel[0] == kernel[5] && kernel[0] == kernel[6] && kernel[0] == kernel[7] &&
                            kernel[0] == kernel[8];
    auto widen = [&](int y, uint16_t* row, uint16_t* sums) {
        WidenRow(srow(y), lanes, row);
        if (ringKernel)
            HorizontalSums(row, lanes, sums);
    };
    widen(ys - 1, r0, h0);
    widen(ys, r1, h1);

    const int firstLane = xs * 4, lastLane = xe * 4 + 3;
    const unsigned k0 = static_cast<unsigned>(kernel[0]);
    for (int y = ys; y <= ye; ++y) {
        widen(y + 1, r2, h2);
        // In place, the upper-left tap is left out here: its value is the result
        // just written for the previous centre.
        if (ringKernel)
            ConvolveRingLanes(r0, r1, h0, h1, h2, acc, firstLane, lastLane, kernel[0], kernel[4], inPlace);
        else
            ConvolveLanes(r0, r1, r2, acc, firstLane, lastLane, kernel, inPlace ? 0 : kernel[0]);

        QRgb* out = reinterpret_cast<QRgb*>(dbits + (y + rowShift) * dstride) + colShift;
        if (!inPlace) {
            NarrowLanes(acc + firstLane, lastLane - firstLane + 1, shift,
                        reinterpret_cast<uint8_t*>(out + xs));
            for (int x = xs; x <= xe; ++x)
                out[x] &= 0x00ffffffu; // bits 24 to 31 zero
        } else if (k0 == 3) {
            // The serial part: each result feeds the next centre's upper-left tap.
            const uint16_t* left = &r0[static_cast<size_t>(xs - 1) * 4];
            unsigned pb = left[0], pg = left[1], pr = left[2];
            for (int x = xs; x <= xe; ++x) {
                const uint16_t* a = acc + static_cast<size_t>(x) * 4;
                pb = (a[0] + 3 * pb) >> shift;
                pg = (a[1] + 3 * pg) >> shift;
                pr = (a[2] + 3 * pr) >> shift;
                out[x] = PackChannels(pb, pg, pr);
            }
        } else {
            const uint16_t* left = &r0[static_cast<size_t>(xs - 1) * 4];
            unsigned pb = left[0], pg = left[1], pr = left[2];
            for (int x = xs; x <= xe; ++x) {
                const uint16_t* a = acc + static_cast<size_t>(x) * 4;
                pb = (a[0] + k0 * pb) >> shift;
                pg = (a[1] + k0 * pg) >> shift;
                pr = (a[2] + k0 * pr) >> shift;
                out[x] = PackChannels(pb, pg, pr);
            }
        }
        std::swap(r0, r1);
        std::swap(r1, r2);
        std::swap(h0, h1);
        std::swap(h1, h2);
    }
}

void SmoothPalmImage(const QImage& palm, QImage& smoothed) {
    const int w = palm.width(), h = palm.height();
    smoothed = QImage(w, h, BitmapFormat);
    if (smoothed.isNull())
        return;
    smoothed.fill(Black);
    QImage source = palm;
    const PalmRect rect{0, 0, w - 1, h - 1};
    SmoothFilter(source, smoothed, rect, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    DrawBlackFrame(smoothed);
    SmoothFilter(smoothed, smoothed, rect, SmoothKernel, SmoothDivisor, QPoint(0, 0));
    DrawBlackFrame(smoothed);
}

// ---------------------------------------------------------------------------
// Flood fill and outline tracing

TMagicBrush::TMagicBrush(int tolerance) : tolerance_(tolerance) {}

namespace {

// The fill works on bit rows: one bit per cell of the fill bitmap, with a one-cell
// border all round that is never within the tolerance, so neighbour tests need no
// bounds checks. Cell (x, y) is bit x + 1 of row y + 1; every row ends with at
// least one clear bit past its right border.
using Word = std::uint64_t;
constexpr int WordShift = 6;
constexpr int WordMask = 63;

inline bool TestBit(const Word* row, int bit) {
    return (row[bit >> WordShift] >> (bit & WordMask)) & 1u;
}

// Sets bits from .. to (inclusive) of a row.
void SetBits(Word* row, int from, int to) {
    const int wf = from >> WordShift, wt = to >> WordShift;
    const Word low = ~Word(0) << (from & WordMask);
    const Word high = ~Word(0) >> (WordMask - (to & WordMask));
    if (wf == wt) {
        row[wf] |= low & high;
        return;
    }
    row[wf] |= low;
    for (int w = wf + 1; w < wt; ++w)
        row[w] = ~Word(0);
    row[wt] |= high;
}

// The first bit from `from` to `limit` (inclusive) that is a candidate and not yet
// filled; -1 when there is none.
int NextUnfilled(const Word* candidates, const Word* filled, int from, int limit) {
    int w = from >> WordShift;
    const int last = limit >> WordShift;
    Word bits = candidates[w] & ~filled[w] & (~Word(0) << (from & WordMask));
    for (;;) {
        if (bits) {
            const int bit = (w << WordShift) + std::countr_zero(bits);
            return bit <= limit ? bit : -1;
        }
        if (++w > last)
            return -1;
        bits = candidates[w] & ~filled[w];
    }
}

// First and last bit of the run of set bits containing `bit` (the border bits are
// clear, so both searches end inside the row).
int RunStart(const Word* row, int bit) {
    int w = bit >> WordShift;
    Word clear = ~row[w] & (~Word(0) >> (WordMask - (bit & WordMask)));
    while (!clear)
        clear = ~row[--w];
    return (w << WordShift) + (WordMask - std::countl_zero(clear)) + 1;
}

int RunEnd(const Word* row, int bit) {
    int w = bit >> WordShift;
    Word clear = ~row[w] & (~Word(0) << (bit & WordMask));
    while (!clear)
        clear = ~row[++w];
    return (w << WordShift) + std::countr_zero(clear) - 1;
}

// The fill queue, one for the whole program, allocated once per thread. Entries
// are cell indices, each standing for one (x, y) pair.
std::vector<int>& FillQueue() {
    static thread_local std::vector<int> queue(FillQueueCapacity);
    return queue;
}

// Per-channel distance test of the fill against the seed colour `seed` (blue,
// green, red; alpha ignored).
struct ColourTest {
    int cr, cg, cb, tol;
    bool operator()(QRgb p) const {
        const int r = static_cast<int>((p >> 16) & 0xff), g = static_cast<int>((p >> 8) & 0xff),
                  b = static_cast<int>(p & 0xff);
        return std::abs(r - cr) <= tol && std::abs(g - cg) <= tol && std::abs(b - cb) <= tol;
    }
};

// Bits 0 .. n-1 of `out` (cleared first): pixel x within the tolerance. Sixteen
// pixels at a time with SSE2 (every x86-64 processor has it): the byte distance
// |p - c| by saturating subtraction both ways, then above the tolerance by a
// third; a pixel is within when no colour byte is left over.
void ClassifyRow(const QRgb* pixels, int n, const ColourTest& test, Word* out) {
    std::memset(out, 0, static_cast<size_t>((n + WordMask) >> WordShift) * sizeof(Word));
    int x = 0;
#if defined(__SSE2__)
    if (test.tol >= 0) {
        const unsigned t = static_cast<unsigned>(std::min(test.tol, 255));
        const QRgb c = qRgb(test.cr, test.cg, test.cb) & 0x00ffffffu;
        const __m128i cv = _mm_set1_epi32(static_cast<int>(c));
        // The alpha byte's allowance of 255 leaves nothing over there.
        const __m128i tv = _mm_set1_epi32(static_cast<int>(0xff000000u | t | (t << 8) | (t << 16)));
        const __m128i zero = _mm_setzero_si128();
        auto within4 = [&](const QRgb* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i d = _mm_or_si128(_mm_subs_epu8(v, cv), _mm_subs_epu8(cv, v));
            return _mm_cmpeq_epi32(_mm_subs_epu8(d, tv), zero);
        };
        for (; x + 16 <= n; x += 16) {
            const __m128i a = _mm_packs_epi32(within4(pixels + x), within4(pixels + x + 4));
            const __m128i b = _mm_packs_epi32(within4(pixels + x + 8), within4(pixels + x + 12));
            const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
            out[x >> WordShift] |= Word(bits) << (x & WordMask);
        }
    }
#endif
    for (; x < n; ++x)
        if (test(pixels[x]))
            out[x >> WordShift] |= Word(1) << (x & WordMask);
}

// Whether the breadth-first fill of the candidate cells from `seed` (a bit index
// in the flat bit array with rows of `stride` bits) overflows the fill queue:
// the queue, its compaction and the order of neighbours (x+1, x-1, y+1, y-1) as
// the fill's own definition has them.
bool FillQueueOverflows(const std::vector<Word>& candidates, int stride, int seed) {
    std::vector<Word> seen(candidates.size(), 0);
    std::vector<int>& queue = FillQueue();
    int* const q = queue.data();
    int count = 1, taken = 0;
    q[0] = seed;
    const int offsets[4] = {1, -1, stride, -stride};
    while (taken < count) {
        if (count > FillQueueCapacity - 4)
            return true;
        const int e = q[taken++];
        for (int off : offsets) {
            const int n = e + off;
            const size_t w = static_cast<size_t>(n >> WordShift);
            const Word bit = Word(1) << (n & WordMask);
            if ((candidates[w] & ~seen[w]) & bit) {
                seen[w] |= bit;
                q[count++] = n;
            }
        }
        if (count > FillQueueCompaction) {
            std::memmove(q, q + taken, static_cast<size_t>(count - taken) * sizeof(int));
            count -= taken;
            taken = 0;
        }
    }
    return false;
}

// The eight tracing directions D0 .. D7.
constexpr int DirX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int DirY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

} // namespace

bool TMagicBrush::Mask(int x, int y) const {
    if (x < 0 || y < 0 || x >= bitmapW_ || y >= bitmapH_)
        return false; // cells of the mask beyond the bitmap are never set
    return TestBit(cells_.data() + static_cast<size_t>(y + 1) * static_cast<size_t>(words_), x + 1);
}

bool TMagicBrush::SelectRegion(const QImage& bitmap, QPoint seed, int maxOutline) {
    return SelectRegion(bitmap, 0, seed, maxOutline);
}

bool TMagicBrush::SelectRegion(const QImage& input, int margin, QPoint seed, int maxOutline) {
    QImage bitmap = input;
    if (bitmap.depth() != 32)
        bitmap.convertTo(BitmapFormat);
    if (bitmap.isNull() || margin < 0)
        return false;
    const int iw = bitmap.width(), ih = bitmap.height();
    const int bw = iw + margin, bh = ih + margin;
    if (seed.x() < 0 || seed.y() < 0 || seed.x() >= bw || seed.y() >= bh)
        return false;

    maskW_ = bw + 5;
    maskH_ = bh + 5;
    bitmapW_ = bw;
    bitmapH_ = bh;
    // Bits 0 and bw + 1 of each row and rows 0 and bh + 1 are the border.
    const int words = ((bw + 1) >> WordShift) + 1;
    const size_t rowCount = static_cast<size_t>(bh) + 2;
    words_ = words;
    std::vector<Word> candidates(static_cast<size_t>(words) * rowCount, 0);
    cells_.assign(candidates.size(), 0);
    auto candidateRow = [&](int y) { return candidates.data() + static_cast<size_t>(y + 1) * words; };
    auto filledRow = [&](int y) { return cells_.data() + static_cast<size_t>(y + 1) * words; };

    // The margin is opaque black.
    const bool seedInImage = seed.x() < iw && seed.y() < ih;
    const QRgb cs =
        seedInImage ? reinterpret_cast<const QRgb*>(bitmap.constScanLine(seed.y()))[seed.x()] : 0u;
    const ColourTest within{qRed(cs), qGreen(cs), qBlue(cs), tolerance_};
    const bool blackWithin = within(0u);
    std::vector<Word> rowBits(static_cast<size_t>(words), 0);
    for (int y = 0; y < bh; ++y) {
        Word* out = candidateRow(y);
        if (y >= ih) {
            if (blackWithin)
                SetBits(out, 1, bw);
            continue;
        }
        ClassifyRow(reinterpret_cast<const QRgb*>(bitmap.constScanLine(y)), iw, within, rowBits.data());
        // Shifted one bit up, past the left border.
        Word carry = 0;
        for (int w = 0; w < words; ++w) {
            out[w] = (rowBits[static_cast<size_t>(w)] << 1) | carry;
            carry = rowBits[static_cast<size_t>(w)] >> WordMask;
        }
        if (blackWithin && margin > 0)
            SetBits(out, iw + 1, bw);
    }

    // The region is the seed's 4-connected component of candidate cells; the seed
    // itself is marked only when a neighbour adds it back, so a seed without a
    // candidate neighbour leaves the mask empty. Runs are filled whole: a run is
    // found in a row, set, and the rows above and below are searched under it.
    const int sx = seed.x() + 1, sy = seed.y();
    const Word* seedRow = candidateRow(sy);
    const bool seedGrows =
        TestBit(seedRow, sx) && (TestBit(seedRow, sx + 1) || TestBit(seedRow, sx - 1) ||
                                 TestBit(candidateRow(sy + 1), sx) || TestBit(candidateRow(sy - 1), sx));
    size_t filledCount = 0;
    if (seedGrows) {
        struct Span {
            int y, first, last;
        };
        static thread_local std::vector<Span> pending;
        pending.clear();
        auto fillRun = [&](int y, int bit) {
            const Word* c = candidateRow(y);
            const int first = RunStart(c, bit), last = RunEnd(c, bit);
            SetBits(filledRow(y), first, last);
            filledCount += static_cast<size_t>(last - first + 1);
            pending.push_back({y - 1, first, last});
            pending.push_back({y + 1, first, last});
            return last;
        };
        fillRun(sy, sx);
        while (!pending.empty()) {
            const Span s = pending.back();
            pending.pop_back();
            const Word* c = candidateRow(s.y);
            const Word* f = filledRow(s.y);
            int from = s.first;
            while (from <= s.last) {
                const int bit = NextUnfilled(c, f, from, s.last);
                if (bit < 0)
                    break;
                from = fillRun(s.y, bit) + 2; // the bit after a run is clear
            }
        }
    }
    // The queue holds at most one entry per marked cell plus the seed: only a fill
    // larger than that can overflow it, and then the queue's own order decides.
    if (filledCount + 1 > static_cast<size_t>(FillQueueCapacity - 4) &&
        FillQueueOverflows(candidates, words << WordShift,
                           static_cast<int>(static_cast<size_t>(sy + 1) * words * 64 + sx)))
        return false; // the queue cannot hold the fill's front

    // Start pixel: the top-most pixel of the left-most column of the region; (0, 0)
    // when the mask is empty.
    QPoint start(0, 0);
    int bestX = bw;
    for (int y = 0; y < bh && filledCount > 0; ++y) {
        const Word* row = filledRow(y);
        for (int w = 0; w < words && (w << WordShift) <= bestX; ++w) {
            if (row[w]) {
                const int x = (w << WordShift) + std::countr_zero(row[w]) - 1;
                if (x < bestX) {
                    bestX = x;
                    start = QPoint(x, y);
                }
                break;
            }
        }
    }

    // Move left along the row while the cells are set; an unset start cell (empty
    // mask) makes the trace begin one pixel to its right.
    auto set = [&](int x, int y) { return TestBit(filledRow(y), x + 1); };
    if (set(start.x(), start.y())) {
        while (start.x() > 0 && set(start.x() - 1, start.y()))
            start.rx() -= 1;
    } else {
        start.rx() += 1;
    }

    std::vector<QPoint> outline;
    outline.reserve(2048);
    outline.push_back(start);
    int cx = start.x(), cy = start.y();
    int d = 6;
    do {
        for (int tries = 0; tries < 4; ++tries) {
            const int da = (d + 7) & 7, db = d & 7, dc = (d + 1) & 7;
            if (set(cx + DirX[da], cy + DirY[da])) {
                cx += DirX[da];
                cy += DirY[da];
                d = (d + 6) & 7;
            } else if (set(cx + DirX[db], cy + DirY[db])) {
                cx += DirX[db];
                cy += DirY[db];
            } else if (set(cx + DirX[dc], cy + DirY[dc])) {
                cx += DirX[dc];
                cy += DirY[dc];
            } else {
                d = (d + 2) & 7;
                continue;
            }
            if (static_cast<int>(outline.size()) >= maxOutline)
                return false;
            outline.emplace_back(cx, cy);
            break;
        }
    } while (cx != start.x() || cy != start.y());

    Outlines.push_back(std::move(outline));
    return true;
}

QPoint HandSeed(int width, int height) {
    return QPoint(div(width, 2), div(height, 2) + 70);
}

bool DetectOutline(PalmModel& model) {
    const QImage& smoothed = model.SmoothedImage;
    const int w = smoothed.width(), h = smoothed.height();
    if (smoothed.isNull())
        return false;

    // The fill bitmap is SmoothedImage on an opaque black canvas 5 pixels wider and higher.
    TMagicBrush brush(HandFillTolerance);
    if (!brush.SelectRegion(smoothed, FillMargin, HandSeed(w, h), PalmModel::ContourCapacity) ||
        brush.Outlines.empty())
        return false;

    model.HandContour = std::move(brush.Outlines.front());
    model.UpdateHandRegion();
    return true;
}

// ---------------------------------------------------------------------------
// Landmarks

namespace {

// Dist(A, B) / (Dist(A, V) + Dist(B, V)); false when the denominator is zero.
bool SpreadRatio(QPoint a, QPoint b, QPoint v, Real& ratio) {
    const int den = Dist(a, v) + Dist(b, v);
    if (den == 0)
        return false;
    ratio = static_cast<Real>(Dist(a, b)) / static_cast<Real>(den);
    return true;
}

} // namespace

bool FindLandmarks(PalmModel& m) {
    const std::vector<QPoint>& P = m.HandContour;
    const int n = m.ContourCount();
    if (n < 1)
        return false;

    // Extremes; ties go to the last index.
    int rightX = 0, leftX = 9999, topY = 9999, bottomY = 0;
    m.RightPointIdx = m.LeftPointIdx = m.TopPointIdx = m.BottomPointIdx = -1;
    for (int i = 0; i < n; ++i) {
        const QPoint p = P[static_cast<size_t>(i)];
        if (p.x() >= rightX) {
            rightX = p.x();
            m.RightPoint = p;
            m.RightPointIdx = i;
        }
        if (p.x() <= leftX) {
            leftX = p.x();
            m.LeftPoint = p;
            m.LeftPointIdx = i;
        }
        if (p.y() <= topY) {
            topY = p.y();
            m.TopPoint = p;
            m.TopPointIdx = i;
            m.MiddleTip = p;
        }
        if (p.y() >= bottomY) {
            bottomY = p.y();
            m.BottomPoint = p;
            m.BottomPointIdx = i;
        }
    }
    if (m.RightPointIdx < 0 || m.LeftPointIdx < 0 || m.TopPointIdx < 0 || m.BottomPointIdx < 0)
        return false;

    auto at = [&](int j) { return P[static_cast<size_t>(j)]; };
    const int t = m.TopPointIdx;

    // Forward walks (towards higher indices). A valley is the lowest point before
    // the outline rises again, a tip the highest before it falls, at least 10
    // pixels across from the start of the walk. -1 when the walk leaves the outline.
    auto forwardValley = [&](int s) {
        if (s < 1 || s >= n)
            return -1;
        for (int j = s; j < n; ++j)
            if (at(j).y() < at(j - 1).y() && std::abs(at(s).x() - at(j).x()) >= 10)
                return j - 1;
        return -1;
    };
    auto forwardTip = [&](int s) {
        if (s < 1 || s >= n)
            return -1;
        for (int j = s; j < n; ++j)
            if (at(j).y() > at(j - 1).y() && std::abs(at(s).x() - at(j).x()) >= 10)
                return j - 1;
        return -1;
    };
    // Backward walks return the first point past the turn itself.
    auto backwardValley = [&](int s) {
        if (s < 0 || s >= n - 1)
            return -1;
        for (int j = s; j >= 0; --j)
            if (at(j).y() < at(j + 1).y() && std::abs(at(s).x() - at(j).x()) >= 10)
                return j;
        return -1;
    };
    auto backwardTip = [&](int s) {
        if (s < 0 || s >= n - 1)
            return -1;
        for (int j = s; j >= 0; --j)
            if (at(j).y() > at(j + 1).y() && std::abs(at(s).x() - at(j).x()) >= 10)
                return j;
        return -1;
    };
    // The highest point of index range [from, to] at or above `limitY`; ties go to the last.
    auto highest = [&](int from, int to, int limitY) {
        int best = -1;
        for (int i = std::max(from, 0); i <= std::min(to, n - 1); ++i)
            if (at(i).y() <= limitY && (best < 0 || at(i).y() <= at(best).y()))
                best = i;
        return best;
    };

    if ((m.LeftValley1Idx = forwardValley(t + 1)) < 0)
        return false;
    if ((m.LeftTip1Idx = forwardTip(m.LeftValley1Idx + 1)) < 0)
        return false;
    if ((m.LeftValley2Idx = forwardValley(m.LeftTip1Idx + 1)) < 0)
        return false;
    m.LeftValley1 = at(m.LeftValley1Idx);
    m.LeftTip1 = at(m.LeftTip1Idx);
    m.LeftValley2 = at(m.LeftValley2Idx);
    if ((m.LeftTip2Idx = highest(m.LeftValley2Idx + 1, n - 1, m.LeftValley2.y())) < 0)
        return false;
    m.LeftTip2 = at(m.LeftTip2Idx);

    if ((m.RightValley1Idx = backwardValley(t - 1)) < 0)
        return false;
    if ((m.RightTip1Idx = backwardTip(m.RightValley1Idx - 1)) < 0)
        return false;
    if ((m.RightValley2Idx = backwardValley(m.RightTip1Idx - 1)) < 0)
        return false;
    m.RightValley1 = at(m.RightValley1Idx);
    m.RightTip1 = at(m.RightTip1Idx);
    m.RightValley2 = at(m.RightValley2Idx);
    if ((m.RightTip2Idx = highest(m.RightPointIdx + 1, m.RightValley2Idx - 1, m.RightPoint.y())) < 0)
        return false;
    m.RightTip2 = at(m.RightTip2Idx);

    // Thumb side and fingertips: a right outer tip lower than the left one puts the
    // thumb on the right; equal heights count as the thumb on the left.
    m.MiddleTip = m.TopPoint;
    m.MiddleTipIdx = t;
    if (m.RightTip2.y() > m.LeftTip2.y()) {
        m.ThumbOnLeft = false;
        m.IndexTip = m.RightTip1;
        m.IndexTipIdx = m.RightTip1Idx;
        m.RingTip = m.LeftTip1;
        m.RingTipIdx = m.LeftTip1Idx;
        m.LittleTip = m.LeftTip2;
        m.LittleTipIdx = m.LeftTip2Idx;
    } else {
        m.ThumbOnLeft = true;
        m.IndexTip = m.LeftTip1;
        m.IndexTipIdx = m.LeftTip1Idx;
        m.RingTip = m.RightTip1;
        m.RingTipIdx = m.RightTip1Idx;
        m.LittleTip = m.RightTip2;
        m.LittleTipIdx = m.RightTip2Idx;
    }
    return ComputeSpreadFlags(m);
}

bool ComputeSpreadFlags(PalmModel& m) {
    // Valley roles follow the thumb side.
    const QPoint vim = m.ThumbOnLeft ? m.LeftValley1 : m.RightValley1;
    const QPoint vmr = m.ThumbOnLeft ? m.RightValley1 : m.LeftValley1;
    const QPoint vrl = m.ThumbOnLeft ? m.RightValley2 : m.LeftValley2;

    Real ratio = 0;
    if (!SpreadRatio(m.LittleTip, m.RingTip, vrl, ratio))
        return false;
    m.SpreadA = ratio > 0.58L;
    if (m.SpreadA) {
        if (!SpreadRatio(m.LittleTip, m.RingTip, vmr, ratio))
            return false;
    } else {
        const int den = Dist(m.RingTip, vmr) + Dist(m.RingTip, vrl);
        if (den == 0)
            return false;
        ratio = static_cast<Real>(Dist(vmr, vrl)) / static_cast<Real>(den);
    }
    m.SpreadB = ratio >= 0.3L;
    if (!SpreadRatio(m.MiddleTip, m.IndexTip, vim, ratio))
        return false;
    m.SpreadC = ratio >= 0.4L;
    return true;
}

// ---------------------------------------------------------------------------
// Geometry

int WrapContourIndex(int index, int count) {
    if (count < 2)
        return 0;
    if (index >= 0 && index <= count - 1)
        return index;
    const int period = count - 1; // the last point is the first one again
    if (index > count - 1)
        return (index - 1) % period + 1;
    const int r = index % period;
    return r < 0 ? r + period : r;
}

namespace {

// Walk from `from` in steps of `step` round the closed outline; the first index
// whose point lies below y, or -1 after one round.
int WalkBelow(const PalmModel& m, int from, int step, int y) {
    const int n = m.ContourCount();
    if (n < 2 || from < 0 || from >= n)
        return -1;
    int j = from;
    for (int visited = 0; visited < n - 1; ++visited) {
        j = WrapContourIndex(j + step, n);
        if (m.HandContour[static_cast<size_t>(j)].y() > y)
            return j;
    }
    return -1;
}

struct WalkFailed {};

} // namespace

int LittleWalk(const PalmModel& m, int y) {
    return WalkBelow(m, m.LittleTipIdx, m.ThumbOnLeft ? -1 : +1, y);
}

int IndexWalk(const PalmModel& m, int y) {
    return WalkBelow(m, m.IndexTipIdx, m.ThumbOnLeft ? +1 : -1, y);
}

namespace {

// A + (B - A) div n and A - (B - A) div n, coordinate by coordinate.
QPoint AddDiv(QPoint a, QPoint b, int n) {
    return {a.x() + div(b.x() - a.x(), n), a.y() + div(b.y() - a.y(), n)};
}
QPoint SubDiv(QPoint a, QPoint b, int n) {
    return {a.x() - div(b.x() - a.x(), n), a.y() - div(b.y() - a.y(), n)};
}

// rnd(f * v) in extended precision.
int R(Real f, int v) {
    return rnd(f * static_cast<Real>(v));
}

class Geometry {
public:
    explicit Geometry(PalmModel& model)
        : m(model), n(model.ContourCount()), s(model.ThumbOnLeft ? 1 : -1), VL1(model.LeftValley1),
          VL2(model.LeftValley2), VR1(model.RightValley1), VR2(model.RightValley2) {}

    void Run() {
        FingerBases();
        Lines();
        Mounts();
    }

private:
    PalmModel& m;
    const int n;
    const int s;
    const QPoint VL1, VL2, VR1, VR2;

    QPoint P(int index) const { return m.HandContour[static_cast<size_t>(WrapContourIndex(index, n))]; }
    int LW(int y) const {
        const int j = LittleWalk(m, y);
        if (j < 0)
            throw WalkFailed{};
        return j;
    }
    int IW(int y) const {
        const int j = IndexWalk(m, y);
        if (j < 0)
            throw WalkFailed{};
        return j;
    }

    void FingerBases();
    void Lines();
    void Mounts();
};

void Geometry::FingerBases() {
    QPoint& LittleBase = m.LittleBase;
    QPoint& RingBase = m.RingBase;
    QPoint& MiddleBase = m.MiddleBase;
    QPoint& IndexBase = m.IndexBase;
    const QPoint LittleTip = m.LittleTip, RingTip = m.RingTip, MiddleTip = m.MiddleTip, IndexTip = m.IndexTip;
    const bool left = m.ThumbOnLeft;
    const bool a = m.SpreadA, b = m.SpreadB, c = m.SpreadC;

    if (a && b && c) {
        const int d = Dist(LittleTip, IndexTip);
        const int j = LW(LittleTip.y() + d);
        LittleBase = QPoint(P(j).x() - s * R(0.15L, d), LittleTip.y() + d);
        RingBase = QPoint(RingTip.x(), RingTip.y() + R(1.2L, d));
        MiddleBase = QPoint(MiddleTip.x(), MiddleTip.y() + R(1.3L, d));
        IndexBase = QPoint(IndexTip.x(), IndexTip.y() + R(1.12L, d));
    } else if (!a && !b && !c) {
        if (left) {
            const int j = LW(VR2.y());
            const int k = j - R(0.7L, P(j).x() - VR2.x());
            LittleBase = AddDiv(VR2, P(k), 2);
            RingBase = AddDiv(VR2, VR1, 2);
            MiddleBase = AddDiv(VR1, VL1, 2);
            const int j2 = IW(VL1.y());
            const int k2 = j2 + R(0.5L, VL2.x() - P(j2).x());
            IndexBase = AddDiv(VL1, P(k2), 2);
        } else {
            const int j = LW(VL2.y());
            const int k = j + R(0.7L, VL2.x() - P(j).x());
            LittleBase = AddDiv(VL2, P(k), 2);
            RingBase = AddDiv(VL2, VL1, 2);
            MiddleBase = AddDiv(VR1, VL1, 2);
            const int j2 = IW(VR1.y());
            const int k2 = j2 - R(0.5L, P(j2).x() - VR1.x());
            IndexBase = AddDiv(VR1, P(k2), 2);
        }
    } else if (!a && b && c) {
        if (left) {
            const int j = LW(VR2.y());
            const int k = j - div(P(j).x() - VR2.x(), 2);
            LittleBase = AddDiv(VR2, P(k), 2);
            RingBase = SubDiv(VR2, P(k), 2);
            const int j2 = IW(VR2.y());
            IndexBase = QPoint(P(j2).x() + div(VR2.x() - P(j2).x(), 6), VR2.y());
            MiddleBase = QPoint(MiddleTip.x(), RingBase.y());
        } else {
            const int j = LW(VL2.y());
            const int k = j + div(VL2.x() - P(j).x(), 2);
            LittleBase = AddDiv(VL2, P(k), 2);
            RingBase = SubDiv(VL2, P(k), 2);
            const int j2 = IW(VL2.y());
            IndexBase = QPoint(P(j2).x() - div(P(j2).x() - VL2.x(), 6), VL2.y());
            MiddleBase = QPoint(MiddleTip.x(), RingBase.y());
        }
    } else if (!a && b && !c) {
        if (left) {
            const int j = LW(VR2.y());
            const int k = j - div(P(j).x() - VR2.x(), 2);
            LittleBase = AddDiv(VR2, P(k), 2);
            const int j2 = IW(VL1.y());
            IndexBase = QPoint(P(j2).x() + div(VL1.x() - P(j2).x(), 2), VL1.y());
            RingBase = AddDiv(VR2, VL1, 4);
            MiddleBase = AddDiv(VL1, VR2, 4);
        } else {
            const int j = LW(VL2.y());
            const int k = j + div(VL2.x() - P(j).x(), 2);
            LittleBase = AddDiv(VL2, P(k), 2);
            const int j2 = IW(VR1.y());
            IndexBase = QPoint(P(j2).x() - div(P(j2).x() - VR1.x(), 2), VR1.y());
            RingBase = AddDiv(VL2, VR1, 4);
            MiddleBase = AddDiv(VR1, VL2, 4);
        }
    } else if (!a && !b && c) {
        if (left) {
            const int j = LW(VR2.y());
            const int k = j - div(P(j).x() - VR2.x(), 2);
            LittleBase = AddDiv(VR2, P(k), 2);
            RingBase = AddDiv(VR2, VR1, 2);
            const int j2 = IW(VR1.y());
            const int k2 = j2 + div(VR1.x() - P(j2).x(), 2);
            MiddleBase = QPoint(VR1.x() + div(P(k2).x() - VR1.x(), 4), VR1.y());
            IndexBase =
                QPoint(P(k2).x() + div(VR1.x() - P(k2).x(), 4), VR1.y() + div(VR1.y() - P(k2).y(), 2));
        } else {
            const int j = LW(VL2.y());
            const int k = j + div(VL2.x() - P(j).x(), 2);
            LittleBase = AddDiv(VL2, P(k), 2);
            RingBase = AddDiv(VL2, VL1, 2);
            const int j2 = IW(VL1.y());
            const int k2 = j2 - div(P(j2).x() - VL1.x(), 2);
            MiddleBase = QPoint(VL1.x() + div(P(k2).x() - VL1.x(), 4), VL1.y());
            IndexBase =
                QPoint(P(k2).x() - div(P(k2).x() - VL1.x(), 4), VL1.y() + div(P(k2).y() - VL1.y(), 2));
        }
    } else if (a && !b && c) {
        if (left) {
            const int j = LW(VR1.y());
            const int k = j - div(P(j).x() - VR1.x(), 4);
            LittleBase = QPoint(P(k).x() - div(P(k).x() - VR1.x(), 4), P(k).y() - div(P(k).y() - VR1.y(), 4));
            RingBase = QPoint(VR1.x() + div(P(k).x() - VR1.x(), 4), VR1.y() - div(P(k).y() - VR1.y(), 4));
            const int j2 = IW(VR1.y());
            const int k2 = j2 + div(P(j2).x() - VR1.x(), 4);
            MiddleBase = AddDiv(VR1, P(k2), 4);
            IndexBase = QPoint(P(k2).x() + div(VR1.x() - P(k2).x(), 4), P(k2).y());
        } else {
            const int j = LW(VL1.y());
            const int k = j + div(VL1.x() - P(j).x(), 4);
            LittleBase = QPoint(P(k).x() + div(VL1.x() - P(k).x(), 4), P(k).y() - div(VL1.y() - P(k).y(), 4));
            RingBase = AddDiv(VL1, P(k), 4);
            const int j2 = IW(VL1.y());
            const int k2 = j2 - div(P(j2).x() - VL1.x(), 4);
            MiddleBase = AddDiv(VL1, P(k2), 4);
            IndexBase = QPoint(P(k2).x() - div(P(k2).x() - VL1.x(), 4), P(k2).y());
        }
    } else if (a && !b && !c) {
        if (left) {
            const int j = LW(VR1.y());
            const int k = j - div(P(j).x() - VR1.x(), 3);
            LittleBase = QPoint(P(k).x() - div(P(k).x() - VR1.x(), 4), P(k).y() - div(P(k).y() - VR1.y(), 4));
            RingBase = AddDiv(VR1, P(k), 4);
            const int j2 = IW(VL1.y());
            const int k2 = j2 + div(VR1.x() - P(j2).x(), 3);
            IndexBase = AddDiv(VL1, P(k2), 2);
            MiddleBase = AddDiv(VR1, VL1, 2);
        } else {
            const int j = LW(VL1.y());
            const int k = j + div(VL1.x() - P(j).x(), 4);
            LittleBase = QPoint(P(k).x() + div(VL1.x() - P(k).x(), 4), P(k).y() - div(VL1.y() - P(k).y(), 4));
            RingBase = AddDiv(VL1, P(k), 4);
            const int j2 = IW(VR1.y());
            const int k2 = j2 - div(P(j2).x() - VL1.x(), 4);
            IndexBase = QPoint(VR1.x() + div(P(k2).x() - VR1.x(), 2), VL1.y() + div(P(k2).y() - VL1.y(), 2));
            MiddleBase = AddDiv(VR1, VL1, 2);
        }
    } else { // a && b && !c
        if (left) {
            const int j2 = IW(VL1.y());
            const int k2 = j2 + div(VL1.x() - P(j2).x(), 2);
            IndexBase =
                QPoint(P(k2).x() + div(VL1.x() - P(k2).x(), 2), VL1.y() + div(P(k2).y() - VL1.y(), 2));
            const int j = LW(VL1.y());
            const int k = j - div(VL1.x() - P(j).x(), 2);
            MiddleBase = QPoint(VL1.x() + div(P(k).x() - VL1.x(), 6), VL1.y() - div(P(k).y() - VL1.y(), 6));
            LittleBase = QPoint(P(k).x() - div(P(k).x() - VL1.x(), 6), VL1.y() + div(P(k).y() - VL1.y(), 6));
            RingBase = QPoint(VL1.x() + div(P(k).x() - VL1.x(), 2), VR1.y());
        } else {
            const int j2 = IW(VR1.y());
            const int k2 = j2 - div(P(j2).x() - VR1.x(), 2);
            IndexBase =
                QPoint(P(k2).x() - div(P(k2).x() - VR1.x(), 2), VR1.y() + div(P(k2).y() - VR1.y(), 2));
            const int j = LW(VR1.y());
            const int k = j + div(VR1.x() - P(j).x(), 2);
            MiddleBase = QPoint(VR1.x() - div(VR1.x() - P(k).x(), 6), VR1.y() - div(P(k).y() - VR1.y(), 6));
            LittleBase = QPoint(P(k).x() + div(VR1.x() - P(k).x(), 6), VR1.y() + div(P(k).y() - VR1.y(), 6));
            RingBase = QPoint(VR1.x() - div(VR1.x() - P(k).x(), 2), VR1.y());
        }
    }
}

void Geometry::Lines() {
    const QPoint LittleBase = m.LittleBase, RingBase = m.RingBase, MiddleBase = m.MiddleBase,
                 IndexBase = m.IndexBase;
    const QPoint LittleTip = m.LittleTip, RingTip = m.RingTip, MiddleTip = m.MiddleTip, IndexTip = m.IndexTip;
    auto line = [&](int i) -> BezierPoints& { return m.Lines[static_cast<size_t>(i)].Points; };

    // Heart.
    {
        BezierPoints& p = line(HeartLine);
        const int hy = LittleBase.y() + R(0.44L, LittleBase.y() - LittleTip.y());
        const int j = LW(hy);
        p[0] = QPoint(P(j).x() - 2 * s, P(j).y());
        const int x3 = m.ThumbOnLeft ? IndexBase.x() + div(MiddleBase.x() - IndexBase.x(), 2)
                                     : MiddleBase.x() + div(IndexBase.x() - MiddleBase.x(), 2);
        p[3] = QPoint(x3, IndexBase.y() + R(0.22L, IndexBase.y() - IndexTip.y()));
        p[1] = QPoint(p[0].x() + R(0.74L, p[3].x() - p[0].x()), p[0].y());
        p[2] = QPoint(p[3].x() + R(0.19L, p[0].x() - p[3].x()), p[3].y() + R(0.38L, p[0].y() - p[3].y()));
    }
    const BezierPoints heart = line(HeartLine);

    // Life.
    {
        BezierPoints& p = line(LifeLine);
        const QPoint v = m.ThumbOnLeft ? VL2 : VR2;
        p[0] = QPoint(div(IndexBase.x() + v.x(), 2), div(heart[0].y() + heart[3].y(), 2));
        p[3] = QPoint(div(IndexBase.x() + MiddleBase.x(), 2),
                      MiddleTip.y() + rnd(static_cast<Real>(MiddleBase.y() - MiddleTip.y()) / 0.45L));
        const int D = Dist(p[0], p[3]);
        p[1] = QPoint(p[0].x() + s * R(0.27L, D), p[0].y());
        p[2] = QPoint(p[3].x() + s * R(0.29L, D), p[3].y() - R(0.24L, D));
    }
    const BezierPoints life = line(LifeLine);

    // Head.
    {
        BezierPoints& p = line(HeadLine);
        p[0] = QPoint(life[0].x(), life[0].y() - 10);
        p[3] = QPoint(div(LittleBase.x() + RingBase.x(), 2),
                      heart[0].y() + R(0.17L, Dist(heart[0], MiddleBase)));
        const int D = Dist(p[0], p[3]);
        p[1] = QPoint(p[0].x() + s * R(0.36L, D), p[0].y() + R(0.06L, D));
        p[2] = QPoint(p[3].x() - s * R(0.22L, D), p[3].y() - R(0.05L, D));
    }
    const BezierPoints head = line(HeadLine);

    // Sun.
    {
        BezierPoints& p = line(SunLine);
        p[0] = QPoint(RingBase.x(), RingBase.y() + R(0.1L, Dist(RingBase, RingTip)));
        p[3] = QPoint(div(MiddleBase.x() + RingBase.x(), 2), life[3].y());
        const int D = Dist(p[0], p[3]);
        p[1] = QPoint(p[0].x() + s * R(0.08L, D), p[0].y() + R(0.32L, D));
        p[2] = QPoint(p[3].x() - s * R(0.02L, D), p[3].y() - R(0.31L, D));
    }
    // Mercury.
    {
        BezierPoints& p = line(MercuryLine);
        p[0] = QPoint(LittleBase.x(), LittleBase.y() + R(0.1L, Dist(LittleBase, LittleTip)));
        p[3] = QPoint(div(RingTip.x() + RingBase.x(), 2), life[3].y());
        const int D = Dist(p[0], p[3]);
        p[1] = QPoint(p[0].x() - s * R(0.2L, D), p[0].y() + R(0.31L, D));
        p[2] = QPoint(p[3].x() - s * R(0.017L, D), p[3].y() - R(0.31L, D));
    }
    // Destiny.
    {
        BezierPoints& p = line(DestinyLine);
        p[0] = QPoint(MiddleBase.x(), MiddleBase.y() + R(0.1L, Dist(MiddleBase, MiddleTip)));
        p[3] = QPoint(div(MiddleBase.x() + MiddleTip.x(), 2), life[3].y());
        const int D = Dist(p[0], p[3]);
        p[1] = QPoint(p[0].x() + s * R(0.033L, D), p[0].y() + R(0.49L, D));
        p[2] = QPoint(p[3].x() + s * R(0.13L, D), p[3].y() - R(0.24L, D));
    }
    // Belt of Venus.
    {
        BezierPoints& p = line(BeltVenusLine);
        p[0] = QPoint(div(LittleBase.x() + RingBase.x(), 2), div(LittleBase.y() + RingBase.y(), 2) + 10);
        p[3] = QPoint(div(IndexBase.x() + MiddleBase.x(), 2), div(IndexBase.y() + MiddleBase.y(), 2) + 10);
        p[1] = QPoint(p[0].x() + div(p[3].x() - p[0].x(), 4), p[0].y() + 20);
        p[2] = QPoint(p[3].x() + div(p[0].x() - p[3].x(), 4), p[3].y() + 20);
    }
    // Difficulties: a straight segment between the middles of the Heart and Head chords.
    {
        BezierPoints& p = line(DifficultiesLine);
        p[0] = QPoint(div(heart[0].x() + heart[3].x(), 2), div(heart[0].y() + heart[3].y(), 2));
        p[3] = QPoint(div(head[0].x() + head[3].x(), 2), div(head[0].y() + head[3].y(), 2));
        p[1] = p[0];
        p[2] = p[3];
    }
    // Voluptuousness.
    {
        BezierPoints& p = line(VoluptuousnessLine);
        p[0] = QPoint(LittleBase.x() - 10 * s, LittleBase.y() + Dist(LittleBase, LittleTip));
        p[3] = QPoint(MiddleBase.x(), p[0].y() + 50);
        p[1] = QPoint(p[0].x() + div(p[3].x() - p[0].x(), 4), p[0].y() - 15);
        p[2] = QPoint(p[3].x(), p[3].y() - 15);
    }
}

void Geometry::Mounts() {
    const QPoint LittleBase = m.LittleBase, RingBase = m.RingBase, MiddleBase = m.MiddleBase,
                 IndexBase = m.IndexBase;
    const QPoint LittleTip = m.LittleTip, RingTip = m.RingTip, IndexTip = m.IndexTip;
    auto rect = [&](int i) -> PalmRect& { return m.Mounts[static_cast<size_t>(i)].Rect; };

    const int hLR = R(0.4L, s * (LittleBase.x() - RingBase.x()));
    const int hRM = R(0.4L, s * (RingBase.x() - MiddleBase.x()));
    const int hMI = R(0.4L, s * (MiddleBase.x() - IndexBase.x()));
    auto square = [](QPoint q, int h) {
        return PalmRect{q.x() - h, q.y() + 10, q.x() + h, q.y() + 10 + 2 * h};
    };

    rect(MercuryMount) = square(LittleBase, hLR);
    rect(SunMount) = square(RingBase, hRM);
    rect(SaturnMount) = square(MiddleBase, hRM);
    rect(JupiterMount) = square(IndexBase, hMI);

    const int heartY = m.Lines[HeartLine].Points[0].y();
    {
        const int j = LW(heartY + hLR);
        const int e = R(0.2L, Dist(LittleBase, LittleTip));
        const int cx = P(j).x() - s * e;
        rect(MarsMount) = PalmRect{cx - hLR, heartY, cx + hLR, heartY + 2 * hLR};
    }
    {
        const int dl = Dist(LittleBase, LittleTip);
        const int j = LW(LittleBase.y() + dl);
        const int a = R(0.2L, dl);
        const int b = R(0.3L, dl);
        const int cx = P(j).x() - s * b;
        const int cy = LittleBase.y() + dl;
        rect(LunaMount) = PalmRect{cx - a, cy - b, cx + a, cy + b};
    }
    {
        const int di = Dist(IndexBase, IndexTip);
        const int a = R(0.2L, di);
        const int b = R(0.3L, di);
        const int c = R(0.8L, Dist(RingBase, RingTip));
        rect(VenusMount) =
            PalmRect{IndexBase.x() - a, IndexBase.y() + c - b, IndexBase.x() + a, IndexBase.y() + c + b};
    }
}

} // namespace

bool ConstructPalmGeometry(PalmModel& model) {
    if (model.ContourCount() < 2 || model.LittleTipIdx < 0 || model.IndexTipIdx < 0 ||
        model.LittleTipIdx >= model.ContourCount() || model.IndexTipIdx >= model.ContourCount())
        return false;
    try {
        Geometry(model).Run();
    } catch (const WalkFailed&) {
        return false;
    }
    return true;
}

bool DetectPalm(PalmModel& model) {
    return DetectOutline(model) && FindLandmarks(model) && ConstructPalmGeometry(model);
}

bool PrepareAndDetect(PalmModel& model, const QImage& image) {
    model.UserLines.clear();
    model.PalmImage = image.convertToFormat(BitmapFormat);
    SmoothPalmImage(model.PalmImage, model.SmoothedImage);
    try {
        return DetectPalm(model);
    } catch (const std::exception&) {
        return false; // e.g. out of memory on an absurdly large picture
    }
}

HandAnalysis AnalyseHandModel(const QImage& image, PalmModel& model) {
    HandAnalysis result;
    result.ok = PrepareAndDetect(model, image);
    result.plausible = result.ok && model.ModelIsPlausible();
    return result;
}

} // namespace lino
