#pragma once
// What the statistics windows share in their looks: the font, the OK/Cancel row of a
// dialog and its fixed border.
#include <QFont>
#include <QSize>

class QBoxLayout;
class QDialog;
class QPushButton;

// Tahoma 8 pt, or the system's nearest face where Tahoma is not installed.
QFont Tahoma8();

// "OK" (the default button) and "Cancel", right-aligned at the end of the layout.
void AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);

// A border the user cannot drag: the designed size, grown where the system's font needs
// more room so that no label is cut.
void FixDialogSize(QDialog* dialog, const QSize& designed);
