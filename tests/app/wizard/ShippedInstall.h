// The install folder as the build ships it (build/bin), for runs over the shipped templates:
// quillet-cli copied into a scratch folder (it finds its data files beside its own program file),
// the libraries, metadata scripts and tools linked from build/bin, and a Data folder that links
// every shipped file. A web-service template that the build does not ship gets a small stand-in,
// so that the library's part of a run can be checked on its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TestBackends.h"

namespace quillet::test {

class ShippedInstall {
public:
    ShippedInstall() {
        namespace fs = std::filesystem;
        const fs::path bin = QUILLET_BIN_DIR;
        fs::copy_file(bin / "quillet-cli", m_dir / "quillet-cli");
        for (const fs::directory_entry& entry : fs::directory_iterator(bin)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lib", 0) == 0 || name == "Metadata" || name == "Tools" ||
                name == "FixScripts")
                fs::create_symlink(entry.path(), m_dir / name);
        }
        fs::create_directory(m_dir / "Data");
        for (const fs::directory_entry& entry : fs::directory_iterator(bin / "Data"))
            fs::create_symlink(entry.path(), m_dir / "Data" / entry.path().filename());
        for (const auto& [name, text] : webServiceStandIns())
            if (!fs::exists(m_dir / "Data" / name)) {
                std::ofstream(m_dir / "Data" / name, std::ios::binary) << text;
                m_standIns.insert(name);
            }
    }

    std::string path() const { return m_dir.path().string() + "/"; }
    // Whether the build ships every web-service template (no stand-in was needed).
    bool shipsWebService() const { return m_standIns.empty(); }

    // quillet-cli of this install folder with the server options, the command "generate" and
    // its database, then arguments.
    ProgramResult generate(const std::vector<std::string>& serverOptions,
                           const std::string& database, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {}) const {
        std::vector<std::string> all = serverOptions;
        all.push_back("generate");
        all.push_back(database);
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(path() + "quillet-cli", all, environment);
    }

private:
    static std::vector<std::pair<std::string, std::string>> webServiceStandIns() {
        const std::string note = "// stand-in of {{__WS_SERVICENAME__}} for {{__PROJECT_NAME__}}\n";
        std::vector<std::pair<std::string, std::string>> files;
        for (const char* name :
             {"GNPK_gSoapMain.h", "GNPK_gSoapModule.h", "GNPK_gSoapImplMain.CPP",
              "GNPK_gSoapImplModule.CPP", "GNPK_WebServiceConsoleTemplate.CPP",
              "GNPK_WebServiceCGITemplate.CPP", "GNPK_Template_user_functions.CPP",
              "GNPK_WebServiceConsoleTemplate.DSP", "GNPK_WebServiceConsoleTemplate.DSW",
              "GNPK_WebServiceConsoleTemplate.sln", "GNPK_WebServiceConsoleTemplate.vcproj",
              "GNPK_WebServiceCGITemplate.DSP", "GNPK_WebServiceCGITemplate.DSW",
              "GNPK_WebServiceCGITemplate.sln", "GNPK_WebServiceCGITemplate.vcproj"})
            files.emplace_back(name, note);
        files.emplace_back("GNPK_GenSOAPServer_Template.bat",
                           "#!/bin/sh\nset -eu\nmkdir -p '{{__SOAP_SERVER_OUTPUT_FOLDER__}}'\n"
                           "printf '<definitions>\\n</definitions>\\n' > '{{__PROJECT_WSDL__}}'\n");
        return files;
    }

    TempDir m_dir;
    std::set<std::string> m_standIns;
};

}  // namespace quillet::test
