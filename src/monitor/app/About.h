#pragma once
// The About box: the program's title, the version it was built as, a credit line, a link
// and the acknowledgements. Created for each opening and released after it closes.
#include "DesktopUrlOpener.h"

#include <QDialog>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLinkLabel;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // Links open through opener; the desktop's own when none is given.
    explicit TfrmAbout(QWidget* parent = nullptr, TUrlOpener* opener = nullptr);

    // The project version of the build, followed by the git description of its sources in
    // brackets when the build had one: "1.0.0 (v1.0.0-3-g7b4a349)".
    static QString FileVersion();
    // The page the link label opens: the address the build was configured with, else the
    // README installed with the program (or the sources' README in the build folder).
    static QUrl WebAddress();
    // Points the link label at another page.
    void SetLink(const QUrl& url);

    void cmdOkClick();
    void lblWebSiteClick();
    void Label2Click();

    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label3 = nullptr;
    TLinkLabel* lblWebSite = nullptr;
    TLinkLabel* Label2 = nullptr; // the e-mail link, kept hidden
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    void FormCreate();
    // Opens the link or says "Failed to execute!"; the box stays open either way. A local
    // file that does not exist counts as a failure: the desktop would start a viewer for it
    // all the same and report success.
    void OpenLink(const QUrl& url);

    TDesktopUrlOpener FDesktopOpener;
    TUrlOpener* FOpener;
    QUrl FLink;
};
