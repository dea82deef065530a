// What the generation run shows and asks while it works.
#pragma once

#include <string>

enum class LogColour { Black, Green, Blue, Red, Gray };

// The run may work on a thread of its own: the wizard runs it on a worker thread so that its
// window stays responsive. Every member may then be called from that thread (one call at a time,
// never concurrently); an observer hands window work to the interface thread itself, and
// answers ConfirmOverwrite through a blocking call on that thread.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // One line of the progress log. It comes after the Progress call of its step.
    virtual void AddProgressLine(const std::string& text, LogColour colour) = 0;
    // The progress bar: maximum is the number of steps the run plans (its coloured lines and the
    // two opening ones), position the steps begun; the position never passes the maximum.
    virtual void Progress(int maximum, int position) = 0;
    // The project folder exists already: true goes on and overwrites the files the run writes,
    // false ends the run with nothing written.
    virtual bool ConfirmOverwrite(const std::string& projectFolder) = 0;
    // Lets the interface handle its pending messages; called during template fills and pauses.
    virtual void ProcessMessages() = 0;

    // The log is cleared when the generation steps start (not when the run is refused or the
    // overwrite question is answered No).
    virtual void ClearLog() {}
    // The wizard saves its settings here, right after the "Saving user options ..." line.
    virtual void SaveUserOptions() {}
    // The files are about to be written: the wizard shows its Progress page, captions its close
    // button "&Cancel" and disables OK.
    virtual void GenerationStarted() {}
    // A tool (a compile, a batch) starts (true) or has ended (false). How long it takes is not
    // known: the wizard's bar shows that work goes on.
    virtual void ToolRunning(bool /*running*/) {}
    // A line the running tool wrote, when its output does not go into the log.
    virtual void ToolLine(const std::string& /*text*/) {}
};
