#pragma once
// Painting a skinned window from its skin bitmap: the background colour, the nine
// slices of the bitmap (corners unscaled, edges stretched from one row or column),
// the window title in the skin's text rectangle, and the background colour again over
// the middle. Every copy is clipped to the bitmap: a bitmap smaller than the
// description asks for paints what it has and is never read past its end.
#include <QImage>
#include <QPainter>
#include <QSize>

#include <string>

#include "project/skin_description.h"

// The border sizes the slices are cut with: left and top margins, and the widths of
// the right and bottom margins measured from the bitmap's right and bottom edges.
struct SkinBorderSizes {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The sizes a skin's description gives for a bitmap of that size (B0, B1, IW - B2,
// IH - B3), used when no alpha picture measured them.
SkinBorderSizes BorderSizesFor(const SkinRect& border, QSize imageSize);

// The rectangle the title goes in for a W x H window; an anchor other than 1 or 2
// keeps the description's coordinate as it is.
QRect TitleRect(const SkinDescription& skin, int width, int height);

// Paints the client area W x H. A null skin fills it with the background colour only.
void PaintSkin(QPainter& painter, const QImage& skin, const SkinBorderSizes& sizes,
               const SkinDescription& layout, QSize client, const std::string& title);
