// The service's extra texts end to end: complex types (one holding another by value, one with a
// pointer to itself, String and DateTime members) and custom functions (one returning an array
// of a complex type, one without parameters) go into a gSOAP service header that soapcpp2
// accepts; the user functions source compiles into a server that answers both functions.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DefinitionsFile.h"
#include "ProgramFolder.h"
#include "ProgramRunner.h"
#include "ProjectServiceExtras.h"
#include "TestBackends.h"

using namespace quillet::wizard;
using namespace quillet::complex;
using quillet::test::runProgram;
namespace fs = std::filesystem;

// Declared so that posix_spawn below can hand the server this process's environment, which
// includes the XDG_CONFIG_HOME that SetUp sets.
extern char** environ;

namespace {

// Builds one member row of a complex type from a name, a type cell and a length cell. The length
// is empty unless given, so only the String members here ("64", "40") carry one. A pointer member
// is written with a leading "*", as in "*Address".
ComplexNode member(const std::string& name, const std::string& type,
                   const std::string& length = "") {
    ComplexNode node;
    node.setName(name);
    node.setCell(CellType, type);
    node.setCell(CellLength, length);
    return node;
}

// Creates the parent folders first, so paths such as Data/... work inside a fresh scratch folder.
// trunc replaces any earlier content, and binary mode keeps the "\r\n" line ends exactly as
// written.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A port that was free a moment ago.
int freePort() {
    // The zeroed address leaves sin_port at 0, so bind lets the kernel choose a free loopback
    // port. getsockname reads that port back, and close releases it so the server can bind it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // sin_port is in network byte order; ntohs turns it into the host number that the server later
    // receives as argv[1].
    return ntohs(address.sin_port);
}

// Posts a SOAP envelope with the given body to the local server through curl and returns the
// response text. It returns an empty string if no attempt succeeds.
std::string soapCall(int port, const std::string& body) {
    const std::string envelope =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ns1=\"urn:Shop\"><SOAP-ENV:Body>" +
        body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // Makes up to 50 tries, 100 ms apart, which is about five seconds in all. The server is
    // spawned just before and may not be listening yet, and curl -s exits nonzero when it cannot
    // connect.
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto result = runProgram("/usr/bin/curl",
                                 {"-s", "-H", "Content-Type: text/xml", "--data-binary", envelope,
                                  "http://127.0.0.1:" + std::to_string(port) + "/"});
        if (result.exitCode == 0)
            return result.out;
        ::usleep(100000);  // the server is still starting
    }
    // Every attempt failed. The EXPECT_NE checks at the end then fail on this empty answer.
    return "";
}

// Points the program folder at dir/install and XDG_CONFIG_HOME at dir/config, so every file the
// extras read and write stays in scratch space. TearDown restores both.
class ServiceExtrasE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // When a tool is missing, GTEST_SKIP returns from SetUp before anything is saved, which
        // leaves m_savedFolder empty.
        for (const char* tool : {"/usr/bin/soapcpp2", "/usr/bin/g++", "/usr/bin/curl"})
            if (!fs::exists(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        m_savedFolder = quillet::programFolder();
        quillet::setProgramFolder((dir / "install").string());
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_savedConfig = config ? std::optional<std::string>(config) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        // An empty saved folder means SetUp returned before changing anything, so there is nothing
        // to restore.
        if (m_savedFolder.empty())
            return;
        quillet::setProgramFolder(m_savedFolder);
        // Puts back the earlier value, or removes the variable if it was unset before, so later
        // tests see the original environment.
        if (m_savedConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // The scratch root. The install/, config/ and work/ folders all live under it.
    quillet::test::TempDir dir;

private:
    std::string m_savedFolder;
    std::optional<std::string> m_savedConfig;
};

}  // namespace

TEST_F(ServiceExtrasE2E, SoapcppAcceptsTheHeaderAndTheServerAnswers) {
    const fs::path install = dir / "install";
    writeFile(install / "Data/GNPK_User_Code.CPP", "{\r\n  return SOAP_OK;\r\n}\r\n");
    // Customer holds Address by value and comes first in the tree
    ComplexTypeModel types;
    ComplexType customer;
    customer.setName("Customer");
    customer.Members = {member("Name", "String", "64"), member("Home", "Address"),
                        member("Id", "Integer"), member("Vip", "Boolean"),
                        member("Score", "Float")};
    ComplexType address;
    address.setName("Address");
    address.Members = {member("Street", "String", "40"), member("Next", "*Address"),
                       member("Moved", "DateTime")};
    // Customer comes first and holds Address by value, so the class text must cope with a type
    // used before its own definition for soapcpp2 to accept the header.
    types.Types = {customer, address};
    // Writes the definitions under the same install folder that FromFiles is given below.
    WriteDefinitionsFile((install / "Data/Complex.XTDEF").string(), types);

    // Both SaveFunction calls pass the same full list of function names.
    FunctionStore store("Shop");
    CustomFunction getCustomers;
    getCustomers.FunctionName = "GetCustomers";
    getCustomers.Parameters = {{"Code", "String"}, {"Day", "DateTime"}};
    getCustomers.ReturnType = "Customer";
    getCustomers.ReturnsArray = true;
    CustomFunction ping;
    // Ping sets no parameters and no return type, which covers the parameterless case.
    ping.FunctionName = "Ping";
    store.SaveFunction(getCustomers, {"GetCustomers", "Ping"});
    store.SaveFunction(ping, {"GetCustomers", "Ping"});

    const ProjectServiceExtras extras =
        ProjectServiceExtras::FromFiles("Shop", "ns1", install.string());
    // Check must pass before the class and function texts are used.
    ASSERT_NO_THROW(extras.Check());
    const fs::path work = dir / "work";
    // The header holds the gSOAP service directives for prefix ns1 (document/literal), a date
    // typedef, then the generated classes and after them the function declarations that refer to
    // those classes.
    writeFile(work / "Shop_WebService.h",
              "//gsoap ns1 service name: Shop\r\n"
              "//gsoap ns1 service namespace: urn:Shop\r\n"
              "//gsoap ns1 service location: http://localhost:80\r\n"
              "//gsoap ns1 schema namespace: urn:Shop\r\n"
              "//gsoap ns1 service style: document\r\n"
              "//gsoap ns1 service encoding: literal\r\n"
              "typedef time_t ns1__date_t;\r\n" +
                  extras.ClassDefs() + extras.FunctionDeclarations());
    // -S makes server-side code only, -L skips the soapClientLib/soapServerLib files, -x skips the
    // sample XML messages, and -d puts all output in the work folder.
    auto soapcpp = runProgram("/usr/bin/soapcpp2", {"-S", "-L", "-x", "-d", work.string(),
                                                    (work / "Shop_WebService.h").string()});
    ASSERT_EQ(soapcpp.exitCode, 0) << soapcpp.err;
    // the array class carries the namespace, so the schema names a proper array type
    std::ifstream schema(work / "ns1.xsd");
    const std::string xsd((std::istreambuf_iterator<char>(schema)),
                          std::istreambuf_iterator<char>());
    // The array class name comes from ReturnsArray together with the return type Customer.
    EXPECT_NE(xsd.find("<complexType name=\"CCustomerArray\">"), std::string::npos) << xsd;

    writeFile(work / "Shop_user_functions.cpp",
              "#include \"soapH.h\"\r\n#include \"Shop.nsmap\"\r\n#include <cstdlib>\r\n" +
                  extras.ClassImpl() + extras.FunctionImplementations() +
                  "int main(int argc, char** argv) {\n"
                  "  soap* s = soap_new();\n"
                  "  if (!soap_valid_socket(soap_bind(s, \"127.0.0.1\", std::atoi(argv[1]), 5)))\n"
                  "    return 1;\n"
                  "  for (int i = 0; i < 2; ++i) {\n"
                  "    if (!soap_valid_socket(soap_accept(s))) return 1;\n"
                  "    soap_serve(s); soap_destroy(s); soap_end(s);\n"
                  "  }\n"
                  "  soap_free(s);\n"
                  "}\n");
    const std::string server = (work / "server").string();
    // Runs in the work folder so that -I. finds soapH.h and Shop.nsmap. pkg-config supplies the
    // gsoap++ flags and libraries, and -w silences warnings from generated code.
    auto compile = runProgram(
        "/bin/sh", {"-c", "cd '" + work.string() +
                              "' && g++ -w -o server Shop_user_functions.cpp soapC.cpp "
                              "soapServer.cpp -I. $(pkg-config --cflags --libs gsoap++)"});
    ASSERT_EQ(compile.exitCode, 0) << compile.err;

    const int port = freePort();
    const std::string portText = std::to_string(port);
    char* arguments[] = {const_cast<char*>(server.c_str()), const_cast<char*>(portText.c_str()),
                         nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, server.c_str(), nullptr, nullptr, arguments, environ), 0);
    // Ping goes first. GetCustomers then sends only Code and leaves Day out.
    const std::string pingAnswer = soapCall(port, "<ns1:Ping/>");
    const std::string arrayAnswer =
        soapCall(port, "<ns1:GetCustomers><Code>A</Code></ns1:GetCustomers>");
    int status = 0;
    // With WNOHANG, a server that has not exited yet (for example one still waiting in soap_accept
    // after a failed call) is killed and then reaped, so no process outlives the test.
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    // These checks come after the server is reaped, so their outcome does not affect the cleanup.
    EXPECT_NE(pingAnswer.find("<ns1:PingResponse><result>"), std::string::npos) << pingAnswer;
    EXPECT_NE(arrayAnswer.find("<ns1:GetCustomersResponse>"), std::string::npos) << arrayAnswer;
}
