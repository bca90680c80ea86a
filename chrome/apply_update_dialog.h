#pragma once
// The dialog base that turns the Enter key into one apply-and-update step: the data
// is taken from the controls (Apply), then shown in them again (Refresh). Derived
// dialogs override Apply and Refresh to act on the change.
#include <cstdint>

#include "chrome/skin_dialog.h"

class CApplyUpdateDialog : public CSkinDialog {
public:
    CApplyUpdateDialog(int templateId, QWidget* parent, std::uint32_t staticBackgroundColour);

    // The one step every edit ends in: Apply, then Refresh.
    void ApplyAndUpdate();

protected:
    // Data exchange between the dialog's members and its controls: save takes the
    // controls' data into the members, load puts the members into the controls. The
    // base has no members bound to controls.
    virtual void ExchangeData(bool save) {}
    virtual void Apply() { ExchangeData(true); }
    virtual void Refresh() { ExchangeData(false); }

    bool OnInitDialog() override;
    // Enter applies and refreshes instead of closing the dialog; a multi-line editor
    // keeps it for its new line.
    void keyPressEvent(QKeyEvent* event) override;
};
