/*
 * Opens Qt's folders-only chooser, read-only unless new folders are allowed, and returns its
 * choice unchanged.
 */
#include "BrowseForFolderU.h"

#include <QFileDialog>

QString BrowseForFolder(const QString& Title, const QString& InitialFolder, bool AllowNewFolder,
                        QWidget* owner) {
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!AllowNewFolder)
        options |= QFileDialog::ReadOnly; // no creating, renaming or deleting in the chooser
    return QFileDialog::getExistingDirectory(owner, Title, InitialFolder, options);
}
