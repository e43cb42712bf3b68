/*
 * A modal dialog with two date pickers for a manual run's first and last day, plus conversions
 * between the shared date-time type (whole days counted from 1899-12-30) and QDate. The pickers
 * are capped at the latest day and filled with defaults; moving the start past the end pulls the
 * end along, and OK clamps once more before storing both days.
 */
#include "uFrmDateRange.h"
#include "DialogParts.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Day 0 of the date-time type; ToQDate(1.0) is 1899-12-31.
const QDate DateTimeZero(1899, 12, 30);

QDateEdit* MakePicker(QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setMinimumDate(QDate(100, 1, 1)); // no earliest day worth naming
    return picker;
}

} // namespace

QDate ToQDate(TDateTime date) {
    // floor drops the time of day for negative values too: -0.5 goes to day -1, which is
    // 1899-12-29.
    return DateTimeZero.addDays(static_cast<qint64>(std::floor(date)));
}

TDateTime FromQDate(const QDate& date) {
    return static_cast<TDateTime>(DateTimeZero.daysTo(date));
}

TfrmDateRange::TfrmDateRange(QWidget* parent, TDateTime latestDate, TDateTime defaultStartDate,
                             TDateTime defaultEndDate)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Date Range"));
    setFont(Tahoma8());

    auto* layout = new QVBoxLayout(this);
    auto* pickers = new QGridLayout;
    pickers->addWidget(new QLabel(QStringLiteral("Start date:"), this), 0, 0);
    pickers->addWidget(new QLabel(QStringLiteral("End date:"), this), 0, 1);
    dtpStartDate = MakePicker(this);
    dtpEndDate = MakePicker(this);
    pickers->addWidget(dtpStartDate, 1, 0);
    pickers->addWidget(dtpEndDate, 1, 1);
    layout->addLayout(pickers);

    lblHint = new QLabel(QStringLiteral("Dates are UTC. End date is inclusive."), this);
    lblHint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(lblHint);
    layout->addStretch(1);

    AddOkCancelRow(this, layout, btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDateRange::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDateRange::btnCancelClick);
    FormCreate(latestDate, defaultStartDate, defaultEndDate);
    // Connected after FormCreate has set the dates, so filling in the defaults does not trigger
    // the clamp.
    connect(dtpStartDate, &QDateEdit::dateChanged, this, &TfrmDateRange::ClampEndDate);

    FixDialogSize(this, QSize(280, 155));
}

void TfrmDateRange::FormCreate(TDateTime latestDate, TDateTime defaultStartDate,
                               TDateTime defaultEndDate) {
    const QDate latest = ToQDate(latestDate);
    dtpStartDate->setMaximumDate(latest);
    dtpEndDate->setMaximumDate(latest);
    // A default of exactly 0 stands for the latest day, so 1899-12-30 itself can never be a
    // default.
    dtpStartDate->setDate(ToQDate(defaultStartDate == 0 ? latestDate : defaultStartDate));
    dtpEndDate->setDate(ToQDate(defaultEndDate == 0 ? latestDate : defaultEndDate));
}

void TfrmDateRange::ClampEndDate() {
    if (dtpEndDate->date() < dtpStartDate->date())
        dtpEndDate->setDate(dtpStartDate->date());
}

void TfrmDateRange::btnOKClick() {
    // Clamped again here, so the stored end is never before the start, however the pickers were
    // edited.
    ClampEndDate();
    SelectedStartDate = FromQDate(dtpStartDate->date());
    SelectedEndDate = FromQDate(dtpEndDate->date());
    accept();
}

void TfrmDateRange::btnCancelClick() {
    reject();
}
