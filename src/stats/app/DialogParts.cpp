/*
 * Builds the pieces that the statistics dialogs share: their font, an OK/Cancel row and a fixed
 * border. FixDialogSize reads the dialog's sizeHint, so it belongs after the layout holds every
 * widget, the OK/Cancel row included.
 */
#include "DialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

QFont Tahoma8() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

void AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    // The stretch takes the free room on the left, which pushes both buttons to the right edge.
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void FixDialogSize(QDialog* dialog, const QSize& designed) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // expandedTo takes the larger width and the larger height: a hint of 300x180 against a
    // designed 320x160 fixes the size at 320x180.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(designed));
}
