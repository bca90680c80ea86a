/*
 * Builds the error report dialog from a control template and runs it as the only window of its own
 * process. The constructor lets BuildFromTemplate ask a callback for each control. The callback
 * makes the read-only location box and the Close button by id, and a wrapped label for a text
 * ending in " to ", and returns nullptr for anything else. ErrorLocation reads the box back.
 */
#include "diagnostics/error_report_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>

#include "diagnostics/crash_reporter.h"
#include "resources/error_report_template.h"
#include "resources/template_builder.h"

#ifndef PROJECTOR_SUPPORT_MAIL
// With this empty default, the request label ends at " to " with no address after it.
#define PROJECTOR_SUPPORT_MAIL ""
#endif

namespace {
constexpr const char* kFontFamily = "MS Sans Serif";
constexpr int kFontPointSize = 8;
constexpr const char* kRequestEnding = " to ";
}  // namespace

CErrorReportDialog::CErrorReportDialog(const std::string& errorLocation, QWidget* parent) : QDialog(parent) {
    using resources::ErrorReportControlId;
    QFont font(kFontFamily);
    font.setPointSize(kFontPointSize);
    setFont(font);
    resources::BuildFromTemplate(
        this, resources::ErrorReportTemplate(),
        [this](const resources::ControlTemplate& control, QWidget*) -> QWidget* {
            switch (static_cast<ErrorReportControlId>(control.id)) {
            case ErrorReportControlId::Location:
                location_ = new QPlainTextEdit(this);
                location_->setReadOnly(true);
                return location_;
            case ErrorReportControlId::Close: {
                // The Close button is the default button, so Enter accepts the dialog as well.
                auto* close = new QPushButton(QString::fromStdString(control.text), this);
                close->setDefault(true);
                connect(close, &QPushButton::clicked, this, &QDialog::accept);
                return close;
            }
            }
            // The request names the product's support address after its "to ".
            const std::string& text = control.text;
            // The text must be strictly longer than " to " and end with it. For example, "Please
            // send it to " becomes that text followed by the support address.
            if (text.size() > std::strlen(kRequestEnding) &&
                text.compare(text.size() - std::strlen(kRequestEnding), std::string::npos, kRequestEnding) ==
                    0) {
                auto* label = new QLabel(QString::fromStdString(text + PROJECTOR_SUPPORT_MAIL), this);
                label->setWordWrap(true);
                return label;
            }
            return nullptr;
        });
    // location_ is set only by the callback, so this line requires the template to have a Location
    // control.
    location_->setPlainText(QString::fromStdString(errorLocation));
}

std::string CErrorReportDialog::ErrorLocation() const { return location_->toPlainText().toStdString(); }

bool IsErrorReportRequest(int argc, const char* const* argv) {
    // This matches the argv the crash reporter builds: program, switch, location.
    return argc == 3 && std::strcmp(argv[1], kErrorReportSwitch) == 0;
}

int RunErrorReportDialog(int argc, char** argv) {
    QApplication application(argc, argv);
    // argv[2] is read unchecked, so callers test IsErrorReportRequest first.
    CErrorReportDialog dialog(argv[2]);
    dialog.exec();
    // The exit status is always 0, whichever way the dialog was closed.
    return 0;
}
