/*
 * Builds the error report dialog from a location string and checks it through controls found by
 * their template ids: the location shows read-only at its dialog-unit geometry, a label asks for
 * the crash log and ends with the support contact, and the default Close button hides the dialog
 * with an accepted result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "diagnostics/error_report_dialog.h"
#include "resources/error_report_template.h"
#include "resources/template_builder.h"

TEST(ErrorReportDialog, ShowsTheLocationReadOnlyAndClosesWithItsDefaultButton) {
    CErrorReportDialog dialog("00007F12A4C3B2F0 02:0001B2F0");
    EXPECT_EQ(dialog.windowTitle(), "Krellix error report");
    EXPECT_EQ(dialog.ErrorLocation(), "00007F12A4C3B2F0 02:0001B2F0");

    // FindControl looks the child up by the numeric id from the report template, so if that id
    // names a control of another type the qobject_cast yields null and the test stops.
    auto* location = qobject_cast<QPlainTextEdit*>(
        resources::FindControl(&dialog, static_cast<int>(resources::ErrorReportControlId::Location)));
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(location->isReadOnly());
    EXPECT_EQ(location->geometry(), resources::DialogUnitsToPixels(64, 21, 138, 38));

    bool asksForTheLog = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith("Please send the error location above together with file\n"
                                     "My Document/qvz-crashlog.txt to ") &&
            label->text().endsWith(PROJECTOR_SUPPORT_MAIL_FOR_TEST))
            asksForTheLog = true;
    EXPECT_TRUE(asksForTheLog);

    auto* close = qobject_cast<QPushButton*>(
        resources::FindControl(&dialog, static_cast<int>(resources::ErrorReportControlId::Close)));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
    // The dialog has to be shown first, or isVisible would already be false whether or not the
    // click closed it.
    dialog.show();
    close->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
