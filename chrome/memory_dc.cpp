/*
 * Holds one off-screen RGB32 image per object, drawn through a painter of its own and copied into
 * the target by the destructor; allocation failures go to one reporter shared by the whole
 * process.
 */
#include "chrome/memory_dc.h"

#include <QMessageBox>

#include <cerrno>
#include <cstring>

namespace {

void ShowFailureBox(const QString& text) { QMessageBox::critical(nullptr, "Error", text, QMessageBox::Ok); }

CMemoryDC::FailureReporter& Reporter() {
    static CMemoryDC::FailureReporter reporter = ShowFailureBox;
    return reporter;
}

}  // namespace

CMemoryDC::FailureReporter CMemoryDC::SetFailureReporter(FailureReporter reporter) {
    FailureReporter previous = Reporter();
    // An empty function brings back the message box rather than leaving no reporter.
    Reporter() = reporter ? std::move(reporter) : FailureReporter(ShowFailureBox);
    return previous;
}

CMemoryDC::CMemoryDC(QPainter* target, const QRect& rect, bool copyBack)
    : target_(copyBack ? target : nullptr), rect_(rect), copyBack_(copyBack) {
    if (rect.width() > 0 && rect.height() > 0) image_ = QImage(rect.size(), QImage::Format_RGB32);
    if (image_.isNull()) {
        // A failed image allocation is a memory shortage; the object stays usable.
        int error = ENOMEM;
        Reporter()(QString::asprintf("failed with error %d: %s", error, std::strerror(error)));
        return;
    }
    painter_.begin(&image_);
    // For a rectangle at (100, 50), drawing at (100, 50) lands on the image's pixel (0, 0).
    painter_.translate(-rect.left(), -rect.top());
}

CMemoryDC::~CMemoryDC() {
    if (painter_.isActive()) painter_.end();
    if (copyBack_ && target_ && !image_.isNull()) {
        QPainter::CompositionMode mode = target_->compositionMode();
        // Source mode replaces the target's pixels instead of blending them; the earlier mode is
        // put back afterwards.
        target_->setCompositionMode(QPainter::CompositionMode_Source);
        target_->drawImage(rect_.topLeft(), image_);
        target_->setCompositionMode(mode);
    }
}
