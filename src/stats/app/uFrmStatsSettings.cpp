/*
 * Builds the settings dialog's three tabbed pages of labelled boxes, fills them from the settings
 * texts and, on OK, writes them back only after the shared rules accept them. The constructor lays
 * out each page through TPageBuilder, connects the buttons and calls ReadSettings. OK runs
 * ValidateSettings, which checks the snapshot from Texts() with FirstSettingsProblem. Then
 * WriteSettings stores the same snapshot and the dialog closes. EditOf and PageOf turn a failing
 * field back into the tab and box to show, so the mapping must follow any box that is added or
 * moved.
 */
#include "uFrmStatsSettings.h"
#include "BrowseForFolderU.h"
#include "DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// Fixed pixel width for short values such as the run time and the bin count.
constexpr int NarrowEditWidth = 80;

// A page's column of label, box and grey hint, one after the other.
class TPageBuilder {
public:
    // The column layout is installed on the page at once. Each Add or AddFolder call then appends
    // below the one before, with its widgets parented to the page.
    explicit TPageBuilder(QWidget* page) : FPage(page), FLayout(new QVBoxLayout(page)) {}

    QLineEdit* Add(const char* label, const char* hint, bool narrow = false, bool wrap = false) {
        FLayout->addWidget(new QLabel(QString::fromUtf8(label), FPage));
        auto* edit = new QLineEdit(FPage);
        if (narrow)
            edit->setFixedWidth(NarrowEditWidth);
        // A narrow box keeps its fixed width and sits at the left. A default alignment lets an
        // ordinary box fill the row's width.
        FLayout->addWidget(edit, 0, narrow ? Qt::AlignLeft : Qt::Alignment());
        AddHint(hint, wrap);
        return edit;
    }
    // A folder's box, with a button beside it that picks the folder.
    QLineEdit* AddFolder(const char* label, const char* hint, QPushButton*& browse) {
        FLayout->addWidget(new QLabel(QString::fromUtf8(label), FPage));
        auto* row = new QHBoxLayout;
        auto* edit = new QLineEdit(FPage);
        // The button comes back through the browse reference, so the constructor can connect its
        // click only after this call.
        browse = new QPushButton(QStringLiteral("Browse\u2026"), FPage);
        // Stretch factor 1 gives the box all spare width, while the button keeps its natural size.
        row->addWidget(edit, 1);
        row->addWidget(browse);
        FLayout->addLayout(row);
        AddHint(hint, false);
        return edit;
    }
    // A final stretch keeps the column packed at the top when the page is taller than its content.
    void Finish() { FLayout->addStretch(1); }

private:
    void AddHint(const char* hint, bool wrap) {
        auto* hintLabel = new QLabel(QString::fromUtf8(hint), FPage);
        // The placeholder role draws the hint in the palette's muted text colour, apart from the
        // label.
        hintLabel->setForegroundRole(QPalette::PlaceholderText);
        hintLabel->setWordWrap(wrap);
        FLayout->addWidget(hintLabel);
        // A 6-pixel gap separates one field's hint from the next field's label.
        FLayout->addSpacing(6);
    }

    QWidget* FPage;
    QVBoxLayout* FLayout;
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QLineEdit* edit) {
    // The text exactly as typed, not trimmed.
    return edit->text().toStdString();
}

} // namespace

TfrmStatsSettings::TfrmStatsSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ondrix Stats Settings"));
    setFont(Tahoma8());

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    tabFiles = new QWidget;
    TPageBuilder files(tabFiles);
    editDataDir = files.AddFolder(
        "Data directory (hourly logs):", "(directory containing the C37.232 hourly log files)",
        btnBrowseDataDir);
    editStatsDir = files.AddFolder(
        "Stats output directory:", "(directory where monthly stats CSV files will be written)",
        btnBrowseStatsDir);
    editLogSuffix =
        files.Add("Log filename suffix:",
                  "(e.g. 0,Vavuvava,Ondrix #3,ACME \u2014 the part after YYMMDD,HHMM,)");
    files.Finish();
    PageControl1->addTab(tabFiles, QStringLiteral("Files"));

    tabSchedule = new QWidget;
    TPageBuilder schedule(tabSchedule);
    editRunTime = schedule.Add(
        "Daily run time (UTC):",
        "(HH:MM format \u2014 time at which yesterday's data is processed. Default 00:05)", true,
        true);
    schedule.Finish();
    PageControl1->addTab(tabSchedule, QStringLiteral("Schedule"));

    tabHistogram = new QWidget;
    TPageBuilder histogram(tabHistogram);
    editBins =
        histogram.Add("Bins:", "(number of bins per metric per day, 2-200. Default 20)", true);
    editROCOFThreshold =
        histogram.Add("ROCOF threshold (Hz/s):",
                      "(only samples where |ROCOF| >= this value are histogrammed. Default 0.001)");
    editDeltaThreshold =
        histogram.Add("Delta threshold (Hz):",
                      "(only samples where |Delta| >= this value are histogrammed. Default 0.010)");
    histogram.Finish();
    PageControl1->addTab(tabHistogram, QStringLiteral("Histogram"));

    // btnOK and btnCancel are still null until this call creates them, so their connects must
    // follow it.
    AddOkCancelRow(this, layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TfrmStatsSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmStatsSettings::btnCancelClick);
    connect(btnBrowseDataDir, &QPushButton::clicked, this,
            &TfrmStatsSettings::btnBrowseDataDirClick);
    connect(btnBrowseStatsDir, &QPushButton::clicked, this,
            &TfrmStatsSettings::btnBrowseStatsDirClick);

    // Named as the settings file's readers know them, so scripts and tests find them.
    tabFiles->setObjectName(QStringLiteral("tabFiles"));
    tabSchedule->setObjectName(QStringLiteral("tabSchedule"));
    tabHistogram->setObjectName(QStringLiteral("tabHistogram"));
    editDataDir->setObjectName(QStringLiteral("editDataDir"));
    editStatsDir->setObjectName(QStringLiteral("editStatsDir"));
    editLogSuffix->setObjectName(QStringLiteral("editLogSuffix"));
    editRunTime->setObjectName(QStringLiteral("editRunTime"));
    editBins->setObjectName(QStringLiteral("editBins"));
    editROCOFThreshold->setObjectName(QStringLiteral("editROCOFThreshold"));
    editDeltaThreshold->setObjectName(QStringLiteral("editDeltaThreshold"));

    // This has to run after every edit exists, since it fills each one.
    ReadSettings();
    PageControl1->setCurrentWidget(tabFiles);
    editDataDir->setFocus();
    FixDialogSize(this, QSize(460, 330));
}

void TfrmStatsSettings::ReadSettings() {
    const TStatsSettingsTexts t = ReadStatsSettingsTexts();
    editDataDir->setText(Q(t.DataDir));
    editStatsDir->setText(Q(t.StatsDir));
    editLogSuffix->setText(Q(t.LogSuffix));
    editRunTime->setText(Q(t.RunTime));
    editBins->setText(Q(t.Bins));
    editROCOFThreshold->setText(Q(t.RocofThreshold));
    editDeltaThreshold->setText(Q(t.DeltaThreshold));
}

TStatsSettingsTexts TfrmStatsSettings::Texts() const {
    // The positions here must follow TStatsSettingsTexts's own order. If two were swapped, one
    // box's text would be checked and stored as the other's.
    return {S(editDataDir), S(editStatsDir),       S(editLogSuffix),     S(editRunTime),
            S(editBins),    S(editROCOFThreshold), S(editDeltaThreshold)};
}

QLineEdit* TfrmStatsSettings::EditOf(TStatsSettingsField field) const {
    using F = TStatsSettingsField;
    switch (field) {
    case F::DataDir:
        return editDataDir;
    case F::StatsDir:
        return editStatsDir;
    case F::LogSuffix:
        return editLogSuffix;
    case F::RunTime:
        return editRunTime;
    case F::Bins:
        return editBins;
    case F::RocofThreshold:
        return editROCOFThreshold;
    case F::DeltaThreshold:
        return editDeltaThreshold;
    // None names no box. ValidateSettings returns before asking for it, so this null is never
    // focused.
    case F::None:
        break;
    }
    return nullptr;
}

QWidget* TfrmStatsSettings::PageOf(TStatsSettingsField field) const {
    using F = TStatsSettingsField;
    switch (field) {
    case F::DataDir:
    case F::StatsDir:
    case F::LogSuffix:
        return tabFiles;
    case F::RunTime:
        return tabSchedule;
    // Every field not on the Files or Schedule page maps to the Histogram page, and so does None.
    default:
        return tabHistogram;
    }
}

bool TfrmStatsSettings::ValidateSettings() {
    const TStatsSettingsProblem problem = FirstSettingsProblem(Texts());
    // A problem whose field is None means every text passed.
    if (problem.Field == TStatsSettingsField::None)
        return true;
    // exec blocks until Ok is pressed, so the focus change below happens only after the message is
    // dismissed.
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), Q(problem.Message), QMessageBox::Ok, this);
    box.exec();
    // The failing box's tab is made current first, so the box that takes focus is the one on
    // screen.
    PageControl1->setCurrentWidget(PageOf(problem.Field));
    EditOf(problem.Field)->setFocus();
    return false;
}

void TfrmStatsSettings::WriteSettings() {
    WriteStatsSettingsTexts(Texts());
}

void TfrmStatsSettings::btnOKClick() {
    if (!ValidateSettings())
        return;
    // Any std::exception from the write is shown, and the dialog stays open for another try.
    // Invalid texts never reach this point.
    try {
        WriteSettings();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TfrmStatsSettings::btnCancelClick() {
    reject();
}

void TfrmStatsSettings::btnBrowseDataDirClick() {
    BrowseInto(editDataDir, QStringLiteral("Locate data directory"));
}

void TfrmStatsSettings::btnBrowseStatsDirClick() {
    BrowseInto(editStatsDir, QStringLiteral("Locate stats output directory"));
}

void TfrmStatsSettings::BrowseInto(QLineEdit* edit, const QString& title) {
    // The box's trimmed text is the folder the picker starts in. An empty result leaves the box
    // unchanged.
    const QString folder = BrowseForFolder(title, edit->text().trimmed(), true, this);
    if (!folder.isEmpty())
        edit->setText(folder);
}
