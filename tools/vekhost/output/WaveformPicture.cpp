/*
 * Draws a render into an RGB canvas in memory and encodes it as PNG. The frames are first reduced
 * to one low and high value per pixel column and channel, so the memory needed depends on the
 * picture's width and not on the render's length. The lanes are painted first, then the event
 * marks over them, then the time axis below; marks and axis share one scale of milliseconds per
 * pixel. The overload for a render in memory wraps its samples in a reader and takes the same
 * path.
 */
#include "tools/vekhost/output/WaveformPicture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/vekhost/mixing/DeckVoice.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_easy_font.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vekhost {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

const Rgb kBackground = {24, 26, 32};
const Rgb kLane = {34, 38, 48};
const Rgb kCentreLine = {60, 66, 80};
const Rgb kWave[2] = {{96, 170, 255}, {120, 220, 150}};
const Rgb kClipped = {255, 70, 70};
const Rgb kText = {200, 204, 214};
const Rgb kTick = {90, 96, 110};

struct MarkStyle {
    EventKind kind;
    Rgb colour;
};
constexpr MarkStyle kMarkStyles[] = {
    {EventKind::Action, {255, 170, 60}},
    {EventKind::Expression, {200, 120, 255}},
    {EventKind::Frame, {240, 240, 240}},
    {EventKind::End, {255, 80, 80}},
};
static_assert(OneRowPerKind(kMarkStyles), "a colour for each kind of event, in the kinds' order");

// Seconds between time ticks, the first that gives at most a dozen.
const double kTickSteps[] = {0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 30, 60, 120};

constexpr int kLeft = 28;
constexpr int kRight = 8;
constexpr int kMarkStrip = 12;
constexpr int kLaneGap = 6;
constexpr int kAxis = 22;

class Canvas {
public:
    // Three bytes per pixel and no padding between rows, which is the layout the PNG call relies
    // on when it passes width * 3 as the stride.
    Canvas(int width, int height, Rgb fill) : width_(width), height_(height), pixels_(size_t(width) * height * 3) {
        Fill(0, 0, width, height, fill);
    }

    // Covers x0 to x1 and y0 to y1 with the ends left out. Clipping to the canvas lets callers
    // pass positions beyond its edges, as marks near a border do; a rectangle that is empty after
    // clipping paints nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb colour) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width_), y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 3];
                p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
            }
    }

    // Text in stb's small font: each character is made of axis-aligned quads.
    void Text(int x, int y, const std::string& text, Rgb colour) {
        std::vector<char> characters(text.begin(), text.end());
        // stb reads up to a terminating zero and takes a pointer to non-const characters, hence
        // the copy.
        characters.push_back('\0');
        // Four vertices of 16 bytes (x, y, z as floats, then a colour) per quad.
        constexpr size_t kQuadBytes = 64;
        // Room for 60 quads per character, terminator included: 960 floats or 3840 bytes each. The
        // size in bytes goes to stb as the limit of what it may write.
        std::vector<float> vertices(kQuadBytes / sizeof(float) * 60 * characters.size());
        const int quads = stb_easy_font_print(float(x), float(y), characters.data(), nullptr, vertices.data(),
                                              int(vertices.size() * sizeof(float)));
        for (int q = 0; q < quads; ++q) {
            const float* corner = vertices.data() + size_t(q) * kQuadBytes / sizeof(float);
            // The third vertex of a quad lies diagonally across from the first: two vertices of 16
            // bytes are 8 floats further on.
            const float* opposite = corner + 2 * 16 / sizeof(float);
            Fill(int(corner[0]), int(corner[1]), int(opposite[0]), int(opposite[1]), colour);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* data() const { return pixels_.data(); }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// Indexes by the kind's number, which holds only while the table keeps the kinds' order; the
// static_assert above guards that.
Rgb ColourOf(EventKind kind) { return kMarkStyles[size_t(kind)].colour; }

// What one column of the plot shows of each channel.
struct Column {
    // The limits start the wrong way round, so the first sample taken replaces both.
    int low[2] = {32767, 32767};
    int high[2] = {-32768, -32768};
    bool clipped[2] = {false, false};
    bool drawn = false;

    void Take(const int16_t* frame) {
        for (int c = 0; c < 2; ++c) {
            const int s = frame[c];
            low[c] = std::min(low[c], s), high[c] = std::max(high[c], s);
            // A sample at either end of the 16-bit range counts as clipped and turns the channel's
            // whole column red.
            clipped[c] = clipped[c] || s == 32767 || s == -32768;
        }
        // Tells a silent column, drawn as a line at the centre, from one that no frame reached.
        drawn = true;
    }
};

// Column c covers frames [c x frames / width, (c + 1) x frames / width), at
// least one; a render shorter than the plot shows a frame over several
// columns. The frames are read once, in order.
std::vector<Column> ColumnsOf(const FrameReader& read, uint64_t frames, int width) {
    std::vector<Column> columns(size_t(std::max(width, 0)));
    constexpr size_t kPiece = 4096;
    std::vector<int16_t> piece(2 * kPiece);
    size_t held = 0, at = 0;  // frames in `piece`, and the next one to take
    uint64_t position = 0;    // frames read so far
    int16_t last[2] = {0, 0};
    for (int column = 0; column < width; ++column) {
        // With 10 frames and 4 columns the ranges are [0, 2), [2, 5), [5, 7) and [7, 10): no gap
        // and no overlap.
        const uint64_t first = uint64_t(column) * frames / uint64_t(width);
        // Happens only for a render of no frames; every column then stays undrawn.
        if (first >= frames) break;
        const uint64_t end = std::max(first + 1, uint64_t(column + 1) * frames / uint64_t(width));
        // With 2 frames over 4 columns, columns 0 and 1 both start at frame 0. The reader cannot
        // go back, so the second one takes the remembered frame.
        if (first < position) columns[size_t(column)].Take(last);  // the frame of the column before
        for (uint64_t f = std::max(first, position); f < end; ++f) {
            if (at == held) {
                held = read(piece.data(), kPiece);
                at = 0;
                // The reader ended before the promised count; the columns not reached stay
                // undrawn.
                if (held == 0) return columns;
            }
            last[0] = piece[2 * at], last[1] = piece[2 * at + 1];
            columns[size_t(column)].Take(last);
            ++at, ++position;
        }
    }
    return columns;
}

void DrawLane(Canvas& canvas, const std::vector<Column>& columns, int channel, int top, int height) {
    const int plotWidth = canvas.width() - kLeft - kRight;
    canvas.Fill(kLeft, top, kLeft + plotWidth, top + height, kLane);
    const int centre = top + height / 2;
    canvas.Fill(kLeft, centre, kLeft + plotWidth, centre + 1, kCentreLine);
    canvas.Text(8, centre - 3, channel == 0 ? "L" : "R", kText);
    // One pixel less than half the lane, so that a full-scale sample stays inside it.
    const double half = double(height / 2 - 1);
    for (int column = 0; column < plotWidth; ++column) {
        const Column& shown = columns[size_t(column)];
        // Columns are filled from left to right, so the first undrawn one ends the waveform.
        if (!shown.drawn) break;
        // y grows downwards, so the high value gives the upper edge. In a lane of 160 pixels half
        // is 79, and a sample of 16384 lies 39 pixels above the centre. The 1 added to the lower
        // edge keeps silence visible as one row.
        const int y0 = centre - int(double(shown.high[channel]) / 32768.0 * half);
        const int y1 = centre - int(double(shown.low[channel]) / 32768.0 * half) + 1;
        canvas.Fill(kLeft + column, y0, kLeft + column + 1, y1, shown.clipped[channel] ? kClipped : kWave[channel]);
    }
}

void DrawMarks(Canvas& canvas, const std::vector<EventMark>& marks, double msPerPixel, int bottom) {
    // Actions are the most frequent; the rarer kinds are drawn over them.
    std::vector<EventMark> ordered = marks;
    // The sort is stable, so marks of one kind keep the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const EventMark& a, const EventMark& b) { return int(a.kind) < int(b.kind); });
    for (const EventMark& mark : ordered) {
        // In a picture 1200 wide the plot has 1164 columns; for a render of 10 s, a mark at 1000
        // ms falls 116 pixels into it, at x = 144.
        const int x = kLeft + int(double(mark.timeMs) / msPerPixel);
        const Rgb colour = ColourOf(mark.kind);
        canvas.Fill(x - 2, 2, x + 3, kMarkStrip - 2, colour);
        if (mark.kind != EventKind::Frame) {
            canvas.Fill(x, kMarkStrip, x + 1, bottom, colour);
            continue;
        }
        for (int y = kMarkStrip; y < bottom; y += 6) canvas.Fill(x, y, x + 1, y + 3, colour);  // dashed
    }
}

void DrawAxis(Canvas& canvas, double lengthMs, double msPerPixel, int top) {
    // Used when no step gives 12 ticks or fewer, which is beyond 1440 s; such a render gets more
    // ticks. A render of 30 s takes 5 s, since 2 s would give 15.
    double step = kTickSteps[sizeof kTickSteps / sizeof kTickSteps[0] - 1];
    for (double candidate : kTickSteps)
        if (lengthMs / 1000.0 / candidate <= 12.0) {
            step = candidate;
            break;
        }
    for (int i = 0;; ++i) {
        // Multiplied afresh for each tick, so rounding errors do not add up along the axis.
        const double seconds = step * i;
        const int x = kLeft + int(seconds * 1000.0 / msPerPixel);
        if (x >= canvas.width() - kRight) break;
        canvas.Fill(x, top, x + 1, top + 5, kTick);
        char label[24];
        std::snprintf(label, sizeof label, step < 1 ? "%.2fs" : "%.0fs", seconds);
        canvas.Text(x + 2, top + 7, label, kText);
    }
}

// stb calls this with successive pieces of the PNG; context is the vector they are appended to.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> WaveformPng(const std::vector<int16_t>& stereo, const std::vector<EventMark>& marks,
                                 PictureSize size) {
    size_t at = 0;
    const FrameReader read = [&](int16_t* out, size_t frames) {
        // Counted in frames, not samples; at the end this becomes 0, which ColumnsOf takes as the
        // end of the render.
        const size_t n = std::min(frames, stereo.size() / 2 - at);
        std::copy(stereo.begin() + ptrdiff_t(2 * at), stereo.begin() + ptrdiff_t(2 * (at + n)), out);
        at += n;
        return n;
    };
    return WaveformPng(read, stereo.size() / 2, marks, size);
}

std::vector<uint8_t> WaveformPng(const FrameReader& read, uint64_t frameCount, const std::vector<EventMark>& marks,
                                 PictureSize size) {
    // Leaves at least 16 plot columns however small the requested size, so the divisions by the
    // plot's width below are sound.
    const int width = std::max(size.width, kLeft + kRight + 16);
    const int lane = std::max(size.laneHeight, 16);
    // With the default lane height of 160 this is 12 + 320 + 6 + 22 = 360 pixels.
    const int height = kMarkStrip + 2 * lane + kLaneGap + kAxis;
    Canvas canvas(width, height, kBackground);
    const std::vector<Column> columns = ColumnsOf(read, frameCount, width - kLeft - kRight);
    DrawLane(canvas, columns, 0, kMarkStrip, lane);
    DrawLane(canvas, columns, 1, kMarkStrip + lane + kLaneGap, lane);
    const double frames = double(frameCount);
    // At least 1 ms, so that an empty render does not make the scale zero and the divisions by it
    // meaningless.
    const double lengthMs = std::max(1.0, frames * 1000.0 / kOutputRate);
    const double msPerPixel = lengthMs / double(width - kLeft - kRight);
    DrawMarks(canvas, marks, msPerPixel, kMarkStrip + 2 * lane + kLaneGap);
    DrawAxis(canvas, lengthMs, msPerPixel, kMarkStrip + 2 * lane + kLaneGap);
    std::vector<uint8_t> png;
    // Pieces may already have been appended when encoding fails; clearing them gives callers the
    // empty result they test for.
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, canvas.data(), width * 3) == 0) png.clear();
    return png;
}

}  // namespace vekhost
