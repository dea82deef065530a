// The QApplication of a widget test program: made before the program's first test and ended
// after its last. A program registers it once, at namespace scope:
//   const auto* const kQt = quillet::test::addQtTestEnvironment("ui_widget_tests");
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

namespace quillet::test {

class QtTestEnvironment : public ::testing::Environment {
public:
    explicit QtTestEnvironment(std::string programName) : m_programName(std::move(programName)) {}

    void SetUp() override {
        m_arguments[0] = m_programName.data();
        m_application = std::make_unique<QApplication>(m_argumentCount, m_arguments);
    }
    void TearDown() override { m_application.reset(); }

private:
    // QApplication keeps references to its arguments for as long as it lives
    std::string m_programName;
    int m_argumentCount = 1;
    char* m_arguments[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_application;
};

inline ::testing::Environment* addQtTestEnvironment(const char* programName) {
    return ::testing::AddGlobalTestEnvironment(new QtTestEnvironment(programName));
}

}  // namespace quillet::test
