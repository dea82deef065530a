// The modal dialogs that the widget tests meet: an action on the next one as soon as it shows,
// and the text of the next message box, which is then closed.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace quillet::test {

// Runs action on the next modal dialog as soon as it shows.
inline void whenModalShows(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(10);
}

// Keeps the text of the next message box in text and closes the box with OK.
inline void acceptNextMessageBox(QString& text) {
    whenModalShows([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        }
    });
}

}  // namespace quillet::test
