#pragma once
// Answers every modal dialog that a window under test opens, so a test can check it
// instead of blocking: message boxes are confirmed and their texts kept; a file dialog
// chooses the file given with ChooseFile, or is cancelled when there is none.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class TModalCloser {
public:
    TModalCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { AnswerModal(); });
        FTimer.start(10);
    }
    const QStringList& Texts() const { return FTexts; }
    int FileDialogs() const { return FFileDialogs; }
    // The last file dialog's title, starting folder and filters.
    const QString& FileDialogTitle() const { return FFileTitle; }
    const QString& FileDialogFolder() const { return FFileFolder; }
    const QStringList& FileDialogFilters() const { return FFileFilters; }
    void ChooseFile(const QString& path) { FChoice = path; }

private:
    void AnswerModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            FTexts << box->text();
            box->done(QMessageBox::Ok);
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            ++FFileDialogs;
            FFileTitle = files->windowTitle();
            FFileFolder = files->directory().absolutePath();
            FFileFilters = files->nameFilters();
            if (FChoice.isEmpty()) {
                files->reject();
            } else {
                // selectFile leaves the file name box alone while it has the focus, and a
                // file the name filter hides is not in the list to select, so the dialog
                // would then find nothing chosen and stay open.
                if (QWidget* focused = files->focusWidget())
                    focused->clearFocus();
                files->selectFile(FChoice);
                static_cast<QDialog*>(files)->accept(); // runs the file dialog's own accept
            }
        }
    }

    QTimer FTimer;
    QStringList FTexts;
    QString FChoice;
    int FFileDialogs = 0;
    QString FFileTitle;
    QString FFileFolder;
    QStringList FFileFilters;
};
