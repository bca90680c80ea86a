/*
 * Compares two UTF-8 texts byte for byte first, then case-insensitively through QString.
 */
#include "player/text_compare.h"

#include <QString>

namespace player {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Identical bytes skip both conversions.
    if (a.size() == b.size() && a == b) return true;
    QString left = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    QString right = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

}  // namespace player
