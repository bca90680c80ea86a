#pragma once
// Template 735: the error report dialog of the crash reporter.
#include "resources/dialog_template.h"

namespace resources {

inline constexpr int kErrorReportTemplateId = 735;

enum class ErrorReportControlId : int {
    Close = 1,        // the default button
    Location = 1914,  // multi-line, read-only: the error location
};

// The request text ends with "to "; the support mail address of the product follows.
const DialogTemplate& ErrorReportTemplate();

}  // namespace resources
