#include "ProgramFiles.h"

#include "ProgramFolder.h"
#include "UserFiles.h"

#ifndef QUILLET_VERSION
#error "QUILLET_VERSION must hold the program's four-part version"
#endif

namespace quillet::ui {

std::string helpFilePath() {
    return programFolder() + "Help/qlt.html";
}

std::string userGuidePath() {
    return programFolder() + "Manual/qlt.pdf";
}

std::string homePagePath() {
    return programFolder() + "Help/home.html";
}

std::string skinFilePath() {
    return programFolder() + "mxskin10.skn";
}

namespace {
constexpr const char* kFormStateFile = "QuilletFormState.ini";
}

std::string formStateFilePath() {
    return programFileForReading(kFormStateFile);
}

std::string formStateFileToWrite() {
    return programFileForWriting(kFormStateFile);
}

std::string openFailureText(const std::string& path) {
    return "The file \"" + path +
           "\" could not be opened: it is missing, or this desktop has no program to open it "
           "with (xdg-open of xdg-utils).";
}

std::string aboutVersionText() {
    return std::string("Version ") + QUILLET_VERSION;
}

}  // namespace quillet::ui
