/*
 * Computes the picture and caption boxes from the movie area, a place from 0 to 8 and the
 * picture's size. PlaceOf turns the place into a column and a row. With a picture, the picture is
 * placed first and the caption sits beside it: left of it in the right column, right of it
 * otherwise. The measure callback fixes the caption's size before anything is placed.
 */
#include "player/overlay_placement.h"

#include <algorithm>

namespace player {

namespace {

constexpr int kGap = 5;
constexpr int kCaptionHeight = 50;
constexpr int kCaptionMargin = 10;

enum class Column { Left, Centre, Right, Origin };
enum class Row { Top, Middle, Bottom, Origin };

// The column and row of each overlay place; any other value is the origin.
void PlaceOf(int position, Column& column, Row& row) {
    static constexpr Column kColumns[] = {Column::Left,   Column::Centre, Column::Right,
                                          Column::Centre, Column::Left,   Column::Right,
                                          Column::Left,   Column::Centre, Column::Right};
    static constexpr Row kRows[] = {Row::Top,    Row::Top,    Row::Top,    Row::Middle, Row::Middle,
                                    Row::Middle, Row::Bottom, Row::Bottom, Row::Bottom};
    if (position < 0 || position > 8) {
        column = Column::Origin;
        row = Row::Origin;
        return;
    }
    column = kColumns[position];
    row = kRows[position];
}

}  // namespace

// Every half is a signed division truncating toward zero, taken on its own.
OverlayLayout PlaceOverlay(int l, int t, int mw, int mh, int position, bool picture, int lw, int lh,
                           bool caption, const CaptionMeasure& measure) {
    OverlayLayout out;
    // Example: a 400 by 300 area gives a caption limit of 395 by 50; with no caption the width is
    // 0.
    int tw = caption ? mw - kGap : 0;
    int th = std::min(kCaptionHeight, mh - kCaptionMargin);
    Column column;
    Row row;
    PlaceOf(position, column, row);

    if (picture) {
        // Beside a 100-wide picture in that area, the limit drops to min(395, 295) = 295.
        tw = std::min(tw, mw - lw - kGap);
        if (caption) {
            measure(tw, th);
            th += kCaptionMargin;
        }
        // The centre column centres picture, gap and caption as one group. With l 0, width 400, a
        // 100-wide picture and a measured caption of 200, this gives 200 - 50 - 100 = 50, and the
        // caption starts at 155.
        const int cx = l + mw / 2 - lw / 2 - tw / 2;
        int px = l, py = t;
        switch (column) {
        case Column::Centre: px = cx; break;
        case Column::Right: px = l + mw - lw; break;
        default: px = l; break;
        }
        switch (row) {
        case Row::Middle: py = t + mh / 2 - lh / 2; break;
        case Row::Bottom: py = t + mh - lh; break;
        default: py = t; break;
        }
        out.picture = {px, py, lw, lh};
        // Outside places 0 to 8, the picture stays at the area's top left but the caption goes to
        // 0,0.
        if (column == Column::Origin)
            out.caption = {0, 0, tw, th};
        else if (column == Column::Right)
            out.caption = {px - kGap - tw, py, tw, th};
        else
            out.caption = {px + lw + kGap, py, tw, th};
        return out;
    }
    if (!caption) return out;
    measure(tw, th);
    th += kCaptionMargin;
    int x = 0, y = 0;
    switch (column) {
    case Column::Left: x = l; break;
    case Column::Centre: x = l + mw / 2 - tw / 2; break;
    case Column::Right: x = l + mw - tw; break;
    // Here the origin is absolute 0, not the area's left edge.
    case Column::Origin: x = 0; break;
    }
    switch (row) {
    case Row::Top: y = t; break;
    case Row::Middle: y = t + mh / 2 - th / 2; break;
    case Row::Bottom: y = t + mh - th; break;
    case Row::Origin: y = 0; break;
    }
    out.caption = {x, y, tw, th};
    return out;
}

}  // namespace player
