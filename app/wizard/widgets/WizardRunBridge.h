// A generation run on a thread of its own: the worker object that carries it out, and the
// observer that hands what the run reports over to the interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <exception>
#include <functional>

#include "RunObserver.h"

namespace quillet::wizard {

// Carries out work on the thread it is moved to; finished comes when work has returned.
class GenerationWorker : public QObject {
    Q_OBJECT
public:
    explicit GenerationWorker(std::function<void()> work) : m_work(std::move(work)) {}
    // What work threw, if anything.
    std::exception_ptr failure() const { return m_failure; }

public slots:
    void run();

signals:
    void finished();

private:
    std::function<void()> m_work;
    std::exception_ptr m_failure;
};

// Lives on the interface thread and forwards every call of the run to interfaceSide there: log
// lines, the bar, the cleared log, the start of the writing and the tools' starts, ends and
// lines come as queued signals (in the
// order the run sent them); the overwrite question and the saving of the settings wait for
// the interface thread's answer, and an exception of the latter goes back to the run.
class CrossThreadObserver : public QObject, public RunObserver {
    Q_OBJECT
public:
    explicit CrossThreadObserver(RunObserver& interfaceSide);

    void AddProgressLine(const std::string& text, LogColour colour) override;
    void Progress(int maximum, int position) override;
    bool ConfirmOverwrite(const std::string& projectFolder) override;
    // The interface thread is free while the run works: nothing to do off it.
    void ProcessMessages() override;
    void ClearLog() override;
    void SaveUserOptions() override;
    void GenerationStarted() override;
    void ToolRunning(bool running) override;
    void ToolLine(const std::string& text) override;

signals:
    void lineAdded(const QByteArray& text, int colour);
    void progressed(int maximum, int position);
    void logCleared();
    void generationStarted();
    void toolRunning(bool running);
    void toolLine(const QByteArray& text);

private:
    bool onInterfaceThread() const;
    // Runs call on the interface thread and waits for it.
    void waitFor(const std::function<void()>& call);

    RunObserver& m_interfaceSide;
};

}  // namespace quillet::wizard
