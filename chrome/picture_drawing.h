#pragma once
// Drawing a CPicture into a painter, each through its own CMemoryDC so that the
// target receives one finished copy of the rectangle.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>

#include "images/picture.h"

// The picture's current frame as an image (a copy; null when the picture is empty).
QImage PictureToImage(const CPicture& picture);

// Checkerboard background, the picture at its natural size, centred.
void Draw(const CPicture& picture, QPainter& target, const QRect& rect);

// Solid background (0x00BBGGRR), the picture fitted inside the rectangle without
// enlarging (fit) or stretched to fill it.
void DrawFitted(const CPicture& picture, QPainter& target, const QRect& rect, uint32_t background, bool fit);
