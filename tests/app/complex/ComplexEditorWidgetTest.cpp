// The Complex Type Editor dialog on the offscreen platform: the tool bar, the in-place editors,
// the row styles, the refusal and confirmation boxes, OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "DefinitionsFile.h"
#include "QtTestEnvironment.h"
#include "TestBackends.h"
#include "frmComplexEditor_u.h"

using namespace quillet::complex;

namespace {

// Holds the result of registering the Qt test environment when the program starts. The pointer is
// not used anywhere else in this file.
const auto* const kQt = quillet::test::addQtTestEnvironment("complex_widget_tests");

// Answers the next message box with button and records its text.
void answerNextBox(QMessageBox::StandardButton button, QString* text) {
    // A message box runs modally and blocks inside the call that opens it, so this helper must be
    // armed before that call. Every 10 ms it looks for an active modal QMessageBox. When it finds
    // one, it stops and deletes itself, records "title: text" and clicks the given button. It
    // keeps polling until a box appears.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *text = box->windowTitle() + ": " + box->text();
            box->button(button)->click();
        }
    });
    timer->start(10);
}

// Five rounds of event processing and deferred deletes, so that editors opened or closed through
// posted events, and objects released with deleteLater, are handled before the checks.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class EditorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TfrmComplexEditor>(nullptr, path());
        form->show();
        settle();
    }
    std::string path() const { return (dir / "Complex.XTDEF").string(); }
    // Each type is a top-level row and each member is a child row. member -1 returns the type row,
    // and a missing type row gives null.
    QTreeWidgetItem* item(int type, int member = -1) const {
        QTreeWidgetItem* top = form->tree()->topLevelItem(type);
        return member < 0 || !top ? top : top->child(member);
    }
    // Opens the in-place editor of a cell, lets edit change it, and commits it.
    template <class Editor>
    void editCell(QTreeWidgetItem* row, int column, const std::function<void(Editor*)>& edit) {
        form->tree()->setCurrentItem(row, column);
        form->tree()->editItem(row, column);
        settle();
        auto* editor =
            form->tree()->viewport()->findChild<Editor*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(editor, nullptr);
        edit(editor);
        QAbstractItemDelegate* delegate = form->tree()->itemDelegate();
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        settle();
    }

    quillet::test::TempDir dir;
    std::unique_ptr<TfrmComplexEditor> form;
};

}  // namespace

TEST_F(EditorWidgetTest, TheFormAsItOpens) {
    EXPECT_EQ(form->windowTitle(), "Complex Type Editor");
    // The dialog opens at 738 by 424, and the second tab exists but is hidden.
    EXPECT_EQ(form->size(), QSize(738, 424));
    auto* pages = form->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), "Complex Types");
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_EQ(form->statusPanel()->text(),
              "  All complex types will be prefixed with the namespace ns1_");
    form->SetNameSpace("shop_");
    EXPECT_EQ(form->statusPanel()->text(),
              "  All complex types will be prefixed with the namespace shop_");
    EXPECT_FALSE(form->action("btnDelete")->isEnabled());
    EXPECT_EQ(form->tree()->topLevelItemCount(), 0);
}

TEST_F(EditorWidgetTest, TypesMembersAndCorrectedNames) {
    // A new type comes with one member, Member1, of type String and length 64. Columns 0 to 3 hold
    // name, type, length and comment.
    form->action("btnNewComplex")->trigger();
    settle();
    ASSERT_EQ(form->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(item(0)->text(0), "ComplexType1");
    ASSERT_EQ(item(0)->childCount(), 1);
    EXPECT_EQ(item(0, 0)->text(0), "Member1");
    EXPECT_EQ(item(0, 0)->text(1), "String");
    EXPECT_EQ(item(0, 0)->text(2), "64");
    EXPECT_TRUE(form->action("btnDelete")->isEnabled());

    // The corrected name is shown bold and blue on the type row, while its member row stays in the
    // normal style.
    editCell<QLineEdit>(item(0), 0, [](QLineEdit* line) { line->setText("2nd Address"); });
    EXPECT_EQ(item(0)->text(0), "nd_Address");
    EXPECT_TRUE(item(0)->font(0).bold());
    EXPECT_EQ(item(0)->foreground(0).color(), QColor(Qt::blue));
    EXPECT_FALSE(item(0, 0)->font(0).bold());

    // the Type drop-down offers the basic types and the pointer to the own type
    editCell<QComboBox>(item(0, 0), 1, [](QComboBox* box) {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        EXPECT_EQ(entries.join(","), "Integer,String,DateTime,Float,Boolean,*nd_Address");
        box->setCurrentText("*nd_Address");
    });
    // Choosing the pointer clears the length column and fills the comment column, just as
    // committing through the controller does.
    EXPECT_EQ(item(0, 0)->text(1), "*nd_Address");
    EXPECT_EQ(item(0, 0)->text(2), "");
    EXPECT_EQ(item(0, 0)->text(3), "Pointer to nd_Address");

    form->tree()->setCurrentItem(item(0, 0));
    form->action("btnNewMember")->trigger();
    settle();
    ASSERT_EQ(item(0)->childCount(), 2);
    EXPECT_EQ(item(0, 1)->text(0), "Member2");
    // The Length column uses a spin box, and its value is stored as text.
    editCell<QSpinBox>(item(0, 1), 2, [](QSpinBox* spin) { spin->setValue(40); });
    EXPECT_EQ(item(0, 1)->text(2), "40");

    // a refused name keeps the old one and says why
    QString box;
    // The refusal box appears while the edit is being committed, so the answer is armed before the
    // edit starts.
    answerNextBox(QMessageBox::Ok, &box);
    editCell<QLineEdit>(item(0, 1), 0, [](QLineEdit* line) { line->setText("ND_ADDRESS"); });
    // Waits for at most 100 settle rounds, in case the box has not yet been seen by the polling
    // timer.
    for (int i = 0; i < 100 && box.isEmpty(); ++i)
        settle();
    EXPECT_EQ(box, "Error: Member name cannot be the same as any of the complex types.");
    EXPECT_EQ(item(0, 1)->text(0), "Member2");

    // A screenshot is saved only when QUILLET_SCREENSHOT_DIR is set, so normal runs write nothing.
    if (const char* shots = std::getenv("QUILLET_SCREENSHOT_DIR")) {
        form->action("btnNewComplex")->trigger();
        settle();
        form->grab().save(QString(shots) + "/complex-editor.png");
    }
}

// The first of two new types is deleted after answering Yes, which leaves ComplexType2.
TEST_F(EditorWidgetTest, DeleteAsksAndOKWrites) {
    form->action("btnNewComplex")->trigger();
    form->action("btnNewComplex")->trigger();
    settle();
    form->tree()->setCurrentItem(item(0));
    QString question;
    answerNextBox(QMessageBox::Yes, &question);
    form->action("btnDelete")->trigger();
    settle();
    // Only the first 58 characters are compared, covering the caption and the start of the
    // question.
    EXPECT_EQ(question.left(58), "Confirmation: This delete operation will remove the defini");
    ASSERT_EQ(form->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(item(0)->text(0), "ComplexType2");

    QString information;
    answerNextBox(QMessageBox::Ok, &information);
    form->action("btnSnippet")->trigger();
    // No settle is needed here, because trigger only returns once the information box has been
    // answered.
    EXPECT_EQ(information, "Code Snippet: Code Snippet was copied to the clipboard.");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("// ComplexType2"));

    form->action("btnOK")->trigger();
    settle();
    // OK hides the form, and the written file then holds only the remaining type.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadDefinitionsFile(path()).GetTypeNames(), std::vector<std::string>{"ComplexType2"});
}
