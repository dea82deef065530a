// The "Custom Functions" group on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CustomFunctionsPanel.h"
#include "ProgramFolder.h"
#include "QtTestEnvironment.h"
#include "TestBackends.h"

using namespace quillet::wizard;

namespace {

// Shows the Custom Functions panel on the offscreen platform and edits a function through its
// actions, grid and boxes as a user would. The program folder and XDG_CONFIG_HOME point at a
// temporary folder during the test and are put back at the end. The panel gets two callbacks: one
// supplies the current complex type names, the other opens the complex editor, here recording the
// prefix and adding a type, so the panel's lists must refresh after it returns.
const auto* const kQt = quillet::test::addQtTestEnvironment("custom_functions_panel_tests");

// Runs posted events and pending deleteLater deletions five times, so chained work such as an
// editor closing and the grid then updating is done before the checks.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

TEST(CustomFunctionsPanel, EditsAFunctionAndOpensTheComplexEditor) {
    quillet::test::TempDir dir;
    const std::string savedFolder = quillet::programFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> savedConfig =
        config ? std::optional<std::string>(config) : std::nullopt;
    std::filesystem::create_directories(dir / "install/Data");
    quillet::setProgramFolder((dir / "install").string());
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    std::vector<std::string> types = {"Address"};
    std::string openedWith;
    {
        CustomFunctionsPanel panel([&] { return types; },
                                   [&](const std::string& prefix) {
                                       openedWith = prefix;
                                       types.push_back("Order");
                                   });
        panel.resize(640, 300);
        panel.show();
        panel.setProject("Shop");
        settle();
        EXPECT_EQ(panel.title(), "Custom Functions");
        EXPECT_FALSE(panel.parameterPanel()->isVisible());
        EXPECT_EQ(panel.returnTypeBox()->currentText(), "Integer");
        EXPECT_FALSE(panel.arrayBox()->isVisible());

        // A new function gets the name Func1 and brings up the parameter area.
        panel.action("btnFuncNew")->trigger();
        settle();
        ASSERT_EQ(panel.functionList()->topLevelItemCount(), 1);
        EXPECT_EQ(panel.functionList()->topLevelItem(0)->text(0), "Func1");
        EXPECT_TRUE(panel.parameterPanel()->isVisible());
        panel.action("btnParamNew")->trigger();
        panel.action("btnParamNew")->trigger();
        settle();
        ASSERT_EQ(panel.parameterGrid()->rowCount(), 2);
        EXPECT_EQ(panel.parameterGrid()->item(1, 1)->text(), "Param2");
        EXPECT_EQ(panel.parameterGrid()->item(1, 2)->text(), "String");

        // the type column edits through a drop-down list of the types
        QTableWidget* grid = panel.parameterGrid();
        grid->setCurrentCell(1, 2);
        grid->editItem(grid->item(1, 2));
        settle();
        // The delegate's editor is a direct child of the viewport; its six entries include the one
        // complex type, Address.
        auto* box = grid->viewport()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 6);
        box->setCurrentText("Address");
        // Emitting commitData and closeEditor does what leaving the editor does: the chosen text
        // is written into the cell.
        emit grid->itemDelegate()->commitData(box);
        emit grid->itemDelegate()->closeEditor(box, QAbstractItemDelegate::NoHint);
        settle();
        EXPECT_EQ(grid->item(1, 2)->text(), "Address");

        // Index 5 is the return type that brings up the array box; checking the box makes the
        // result an array of Address, as the declaration shows.
        emit panel.returnTypeBox()->activated(5);
        settle();
        EXPECT_TRUE(panel.arrayBox()->isVisible());
        panel.arrayBox()->click();
        settle();
        EXPECT_EQ(panel.controller().FunctionDeclarations(),
                  "int ns1__Func1(char *Param1, ns1__Address *Param2,  ns1__CAddressArray  "
                  "&result);\r\n");

        // The namespace shop gives the prefix shop_ passed to the editor callback.
        panel.setNameSpace("shop");
        panel.complexButton()->click();
        settle();
        EXPECT_EQ(openedWith, "shop_");
        // After the editor adds Order the return list holds seven entries and keeps Address
        // selected.
        EXPECT_EQ(panel.returnTypeBox()->count(), 7);
        EXPECT_EQ(panel.returnTypeBox()->currentText(), "Address");
        if (const char* shots = std::getenv("QUILLET_SCREENSHOT_DIR"))
            panel.grab().save(QString(shots) + "/custom-functions.png");
    }
    quillet::setProgramFolder(savedFolder);
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
