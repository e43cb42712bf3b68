#pragma once
// The About box: the program's title, the version it was built as, a credit line, a link
// and the acknowledgements. Created for each opening and released after it closes.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QUrl;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // The project version of the build, followed by the git description of its sources in
    // brackets when the build had one: "1.0.0 (v1.0.0-3-g7b4a349)".
    static QString FileVersion();
    // The web page the link label opens.
    static QString WebAddress();

    void cmdOkClick();
    void lblWebSiteClick();
    void Label2Click();

    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblWebSite = nullptr;
    QLabel* Label2 = nullptr; // the e-mail link, kept hidden
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    void FormCreate();
    // Opens the link or says "Failed to execute!"; the box stays open either way.
    void OpenLink(const QUrl& url);
};
