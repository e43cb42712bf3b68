#pragma once
// Closes every modal message box that a window under test opens, and remembers its text,
// so a warning can be checked instead of blocking the test run.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class TModalCloser {
public:
    TModalCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                FTexts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        FTimer.start(10);
    }
    const QStringList& Texts() const { return FTexts; }

private:
    QTimer FTimer;
    QStringList FTexts;
};
