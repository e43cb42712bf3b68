#pragma once
// The date range of a manual run: a start and an end day, both UTC, both included. The
// latest day either picker offers is the given latest day (UTC yesterday), so a day that
// is not over yet cannot be chosen.
#include "DateTime.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

class TfrmDateRange : public QDialog {
    Q_OBJECT
public:
    // A default of 0 means the latest day.
    TfrmDateRange(QWidget* parent, TDateTime latestDate, TDateTime defaultStartDate = 0,
                  TDateTime defaultEndDate = 0);

    // An end before the start becomes the start.
    void ClampEndDate();
    void btnOKClick();
    void btnCancelClick();

    TDateTime SelectedStartDate = 0; // set by OK
    TDateTime SelectedEndDate = 0;

    QDateEdit* dtpStartDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void FormCreate(TDateTime latestDate, TDateTime defaultStartDate, TDateTime defaultEndDate);
};

// Whole days of the shared date-time type and calendar dates, both ways.
class QDate;
QDate ToQDate(TDateTime date);
TDateTime FromQDate(const QDate& date);
