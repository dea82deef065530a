#include "ProgramFiles.h"

#include "OwnFiles.h"
#include "ProgramFolder.h"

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
    return ownFileToRead(kFormStateFile);
}

std::string formStateFileToWrite() {
    return ownFileToWrite(kFormStateFile);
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
