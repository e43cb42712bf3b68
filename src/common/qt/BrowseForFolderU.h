#pragma once
// The folder picker of both programs' settings dialogs.
#include <QString>

class QWidget;

// Lets the user choose a folder, starting at InitialFolder (when it is given), with a
// button for new folders when AllowNewFolder is set. The chosen folder's path, or an
// empty string when the user cancels.
QString BrowseForFolder(const QString& Title, const QString& InitialFolder, bool AllowNewFolder,
                        QWidget* owner = nullptr);
