#include "DesktopOpener.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>

#include "HandlerGuard.h"
#include "ProgramFiles.h"

namespace quillet::ui {

namespace {

// The last line of what xdg-open wrote on its standard error.
std::string lastLineOf(QFile& file) {
    file.seek(0);
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

}  // namespace

bool openWithDesktop(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return false;
    auto* process = new QProcess(qApp);
    auto errors = std::make_shared<QTemporaryFile>();
    errors->open();
    // xdg-open may run the viewer in its own place until the viewer ends: its output goes to
    // files, not to pipes of ours, and the shell between (which this program ends when it exits
    // first) leaves the viewer running on its own
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors->fileName());
    process->setProgram("/bin/sh");
    process->setArguments(
        {"-c", "xdg-open \"$1\"; status=$?; exit $status", "sh", QString::fromStdString(path)});
    auto report = [path](const std::string& detail) {
        QWidget* window = QApplication::activeWindow();
        QMessageBox::critical(window, kApplicationTitle,
                              QString::fromStdString(noProgramOpenedText(path, detail)));
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, errors, report](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && exitCode != 0)
                             report(lastLineOf(*errors));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         report(process->errorString().toStdString());
                     });
    process->start();
    return true;
}

}  // namespace quillet::ui
