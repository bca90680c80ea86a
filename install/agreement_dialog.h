#pragma once
#include <QDialog>

#include <string>

// The end-user agreement page (template 1931): "I Agree" ends it with result 1,
// "Cancel", Esc and the close box with result 2.
class CAgreementDialog : public QDialog {
public:
    enum Result { None = 0, Agreed = 1, Cancelled = 2 };

    explicit CAgreementDialog(const std::string& agreementText, QWidget* parent = nullptr);

    // Shows the page modally; returns its result.
    int Run();
    int Result() const { return result_; }

protected:
    void reject() override;

private:
    int result_ = None;
};
