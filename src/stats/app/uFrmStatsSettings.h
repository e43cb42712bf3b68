#pragma once
// The statistics program's settings: directories, file name suffix, run time, histogram.
// Reads the settings file when created; on OK checks every box in a fixed order (the first
// problem is shown, with its page and its box focused) and writes the texts as typed.
#include "StatsSettingsRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TfrmStatsSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStatsSettings(QWidget* parent = nullptr);

    void ReadSettings();
    bool ValidateSettings();
    void WriteSettings();
    // Closes with OK once the texts pass and are written. A write that fails is shown and
    // the dialog stays open.
    void btnOKClick();
    void btnCancelClick();
    // Pick the folder of the box beside them, starting at the folder it names; a folder
    // chosen replaces the box's text, a cancelled pick leaves it.
    void btnBrowseDataDirClick();
    void btnBrowseStatsDirClick();

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabFiles = nullptr;
    QWidget* tabSchedule = nullptr;
    QWidget* tabHistogram = nullptr;
    QLineEdit* editDataDir = nullptr;
    QPushButton* btnBrowseDataDir = nullptr;
    QLineEdit* editStatsDir = nullptr;
    QPushButton* btnBrowseStatsDir = nullptr;
    QLineEdit* editLogSuffix = nullptr;
    QLineEdit* editRunTime = nullptr;
    QLineEdit* editBins = nullptr;
    QLineEdit* editROCOFThreshold = nullptr;
    QLineEdit* editDeltaThreshold = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TStatsSettingsTexts Texts() const;
    // The box and the page of a field that failed its check.
    QLineEdit* EditOf(TStatsSettingsField field) const;
    QWidget* PageOf(TStatsSettingsField field) const;
    void BrowseInto(QLineEdit* edit, const QString& title);
};
