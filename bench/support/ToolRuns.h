// Outside programs for the benchmarks: run and timed, and the projects the install folder's
// quillet-cli generates for a SQLite database of many tables.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestBackends.h"

extern char** environ;

namespace quillet::bench {

// Runs a program (looked up on the PATH) with its output sent to /dev/null, extraEnv
// ("NAME=value") before the benchmark's own environment, in folder when one is given. Returns
// its wall time in seconds; throws std::runtime_error when it cannot start or does not exit 0.
inline double runTool(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnv = {},
                      const std::string& folder = "") {
    std::vector<std::string> environment(extraEnv);
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed" +
                                 (folder.empty() ? std::string() : " in " + folder));
    return took.count();
}

// A SQLite scratch database of tables tables of 30 columns of the common types, as
// bench_generation_run and scripts/scale.sh make them.
inline std::unique_ptr<quillet::test::Backend> manyTablesDatabase(int tables) {
    static const char* const types[] = {
        "VARCHAR(50)",   "DATETIME", "BOOLEAN",  "REAL",   "DECIMAL(10,2)",
        "VARCHAR(255)",  "TEXT",     "SMALLINT", "BIGINT", "CHAR(10)",
        "NVARCHAR(100)", "DATE",     "INTEGER",  "BLOB",   "TIME"};
    std::string reason;
    auto database = quillet::test::Backend::create(quillet::test::BackendKind::SQLite, &reason);
    if (!database)
        throw std::runtime_error(reason);
    std::string script = "BEGIN;";
    for (int n = 0; n < tables; ++n) {
        script += "CREATE TABLE Table_" + std::to_string(1000 + n) + " (Id INTEGER PRIMARY KEY";
        for (int c = 1; c < 30; ++c)
            script += ", Field_" + std::to_string(c) + " " + types[(c - 1) % std::size(types)];
        script += ");";
    }
    database->exec(script + "COMMIT;");
    return database;
}

// quillet-cli of the install folder generates the project P of the database into output (no
// Delphi wrapper, no examples); returns the project folder. more: further options of generate.
inline std::string generateProject(const quillet::test::Backend& database,
                                   const std::string& output,
                                   const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {std::string(QUILLET_BIN_DIR) + "/quillet-cli",
                                          "--address",
                                          database.address(),
                                          "generate",
                                          "main",
                                          "--project",
                                          "P",
                                          "--service",
                                          "PService",
                                          "--output-folder",
                                          output,
                                          "--no-delphi",
                                          "--no-cpp-sample",
                                          "--overwrite"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    runTool(arguments, {"XDG_CONFIG_HOME=" + output + "/config"});
    return output + "/P";
}

}  // namespace quillet::bench
