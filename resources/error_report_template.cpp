/*
 * Builds the crash reporter's error report dialog once, as data: a fixed-frame captioned window of
 * 227 by 127 dialog units with three labels, the read-only location field and a Close button.
 */
#include "resources/error_report_template.h"

namespace resources {

const DialogTemplate& ErrorReportTemplate() {
    // A function-local static, so the template is built on the first call and the returned
    // reference stays valid; the labels have id 0.
    static const DialogTemplate dialog{
        kErrorReportTemplateId,
        kPopup | kVisible | kCaption | kSystemMenu | kModalFrame,
        227,
        127,
        "Krellix error report",
        {
            {0, ControlKind::Static, "Krellix has encountered an error. ", 9, 6, 170, 11, true},
            {0, ControlKind::Static, "Error location", 9, 22, 51, 10, true},
            {static_cast<int>(ErrorReportControlId::Location), ControlKind::Edit, "", 64, 21, 138, 38, true},
            {0, ControlKind::Static,
             "Please send the error location above together with file\nMy Document/qvz-crashlog.txt to ", 10,
             65, 204, 23, true},
            {static_cast<int>(ErrorReportControlId::Close), ControlKind::PushButton, "Close", 87, 100, 50, 14,
             true},
        },
    };
    return dialog;
}

}  // namespace resources
