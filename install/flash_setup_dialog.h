#pragma once
#include <QDialog>

#include <functional>
#include <string>

// The wait window of the Flash Player installation (template 133): a moment after it
// shows, it runs the installer package "FP.msi" of the work folder quietly ("/Q"),
// waits for it with its own window still painting, and closes. An absent package, or
// one that cannot be started, closes it at once.
class CFlashSetupDialog : public QDialog {
public:
    // Runs the package (path, parameters) and returns when it has ended; false when it
    // could not be started.
    using PackageRunner = std::function<bool(const std::string& path, const std::string& parameters)>;

    explicit CFlashSetupDialog(QWidget* parent = nullptr);
    CFlashSetupDialog(PackageRunner runner, QWidget* parent = nullptr);

    // Shows the window modally until the installer has run.
    void Run();

    // The installer package: WorkFolder() + "/FP.msi".
    static std::string PackagePath();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void RunPackage();

    PackageRunner runner_;
    int startTimer_ = 0;
};
