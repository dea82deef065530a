/*
 * Runs a generation job inside a worker object and passes the job's observer calls on to the
 * interface thread. Reports that need no answer become signals of CrossThreadObserver, connected
 * to lambdas on the observer itself. When they are emitted from the run's thread, Qt queues them,
 * and the interface-side observer receives them in order. The overwrite question and the saving of
 * the settings block the run until the interface thread has finished them, and an exception they
 * throw is rethrown on the run's thread.
 */
#include "WizardRunBridge.h"

#include <QThread>

namespace quillet::wizard {

void GenerationWorker::run() {
    try {
        // Any exception is stored instead of escaping the slot, and finished is emitted in both
        // cases, so whoever waits on the worker learns of the end and can read failure()
        // afterwards.
        m_work();
    } catch (...) {
        m_failure = std::current_exception();
    }
    emit finished();
}

CrossThreadObserver::CrossThreadObserver(RunObserver& interfaceSide)
    : m_interfaceSide(interfaceSide) {
    // the receiver lives on the interface thread: signals from the run's thread are queued
    connect(this, &CrossThreadObserver::lineAdded, this,
            [this](const QByteArray& text, int colour) {
                m_interfaceSide.AddProgressLine(text.toStdString(), static_cast<LogColour>(colour));
            });
    connect(this, &CrossThreadObserver::progressed, this,
            [this](int maximum, int position) { m_interfaceSide.Progress(maximum, position); });
    connect(this, &CrossThreadObserver::logCleared, this, [this] { m_interfaceSide.ClearLog(); });
    connect(this, &CrossThreadObserver::generationStarted, this,
            [this] { m_interfaceSide.GenerationStarted(); });
    connect(this, &CrossThreadObserver::toolRunning, this,
            [this](bool running) { m_interfaceSide.ToolRunning(running); });
    connect(this, &CrossThreadObserver::toolLine, this,
            [this](const QByteArray& text) { m_interfaceSide.ToolLine(text.toStdString()); });
}

bool CrossThreadObserver::onInterfaceThread() const {
    return QThread::currentThread() == thread();
}

void CrossThreadObserver::waitFor(const std::function<void()>& call) {
    if (onInterfaceThread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    // A blocking queued call made from the object's own thread would deadlock, so the direct call
    // above handles that case. Here the run's thread waits, which keeps call and failure, captured
    // by reference, alive until the lambda has run.
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    // The exception caught on the interface thread is thrown again here, on the run's thread.
    if (failure)
        std::rethrow_exception(failure);
}

void CrossThreadObserver::AddProgressLine(const std::string& text, LogColour colour) {
    emit lineAdded(QByteArray::fromStdString(text), static_cast<int>(colour));
}

void CrossThreadObserver::Progress(int maximum, int position) {
    emit progressed(maximum, position);
}

bool CrossThreadObserver::ConfirmOverwrite(const std::string& projectFolder) {
    bool answer = false;
    waitFor([&] { answer = m_interfaceSide.ConfirmOverwrite(projectFolder); });
    return answer;
}

void CrossThreadObserver::ProcessMessages() {
    if (onInterfaceThread())
        m_interfaceSide.ProcessMessages();
}

void CrossThreadObserver::ClearLog() {
    emit logCleared();
}

void CrossThreadObserver::SaveUserOptions() {
    waitFor([this] { m_interfaceSide.SaveUserOptions(); });
}

void CrossThreadObserver::GenerationStarted() {
    emit generationStarted();
}

void CrossThreadObserver::ToolRunning(bool running) {
    emit toolRunning(running);
}

void CrossThreadObserver::ToolLine(const std::string& text) {
    emit toolLine(QByteArray::fromStdString(text));
}

}  // namespace quillet::wizard
