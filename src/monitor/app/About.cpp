/*
 * Builds the About dialog by hand at fixed pixel positions: a title, the version, a clickable
 * address label and a read-only credits box above an Ok button. The constructor creates every
 * widget, works out the link target and sets its text, then fills in the version. Clicks on a link
 * label go through OpenLink, which checks the address and shows any failure in a message box.
 */
#include "About.h"

#include "AboutLink.h"
#include "LinkLabel.h"
#include "OndrixVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int LabelLeft = 2;
constexpr int LabelWidth = 300;

// Each label spans the same 300 px strip starting 2 px in, so text centred in the label is centred
// in the 303 px dialog.
QLabel* CentredLabel(QLabel* label, int top, int height) {
    label->setGeometry(LabelLeft, top, LabelWidth, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

QFont SizedFont(const QFont& base, int pixelSize, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The address Label2 would write to; the label stays hidden, so none is published.
const char* const MailAddress = "";

} // namespace

// A null opener selects the member FDesktopOpener; FOpener is what OpenLink asks to open every
// address.
TfrmAbout::TfrmAbout(QWidget* parent, TUrlOpener* opener)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FOpener(opener ? opener : &FDesktopOpener) {
    setWindowTitle(QStringLiteral("About..."));
    // The widgets are placed at set coordinates rather than in a layout, so the size is fixed to
    // match them.
    setFixedSize(303, 307);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setStyleHint(QFont::SansSerif);
    setFont(SizedFont(base, 11));

    lblTitle = CentredLabel(new QLabel(QStringLiteral("Ondrix Grid Monitor"), this), 6, 22);
    lblTitle->setFont(SizedFont(base, 15, true));
    Label1 = CentredLabel(new QLabel(QStringLiteral("For use with Ondrix Recorder"), this), 28, 17);
    Label1->setWordWrap(true);
    lblVersion = CentredLabel(new QLabel(QStringLiteral("Version"), this), 48, 17);
    Label3 =
        CentredLabel(new QLabel(QStringLiteral("Written by the Ondrix developers"), this), 68, 19);
    Label3->setWordWrap(true);
    lblWebSite = new TLinkLabel(QString(), this);
    // The geometry must be set before SetLink, because SetLink elides the text to this label's
    // width.
    CentredLabel(lblWebSite, 88, 17);
    lblWebSite->setFont(SizedFont(base, 11));
    connect(lblWebSite, &TLinkLabel::Activated, this, &TfrmAbout::lblWebSiteClick);
    Label2 = new TLinkLabel(QString::fromUtf8(MailAddress), this);
    CentredLabel(Label2, 109, 13);
    connect(Label2, &TLinkLabel::Activated, this, &TfrmAbout::Label2Click);
    Label2->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 130, 287, 135);
    Memo1->setReadOnly(true);
    // %1 takes the Qt version found at run time from qVersion.
    Memo1->setPlainText(
        QStringLiteral("Built with Qt %1 (Widgets, Serial Port, Multimedia) of The Qt Company "
                       "and the Qt contributors, under the GNU LGPL v3.\n\n"
                       "Tested with GoogleTest, measured with Google Benchmark.\n\n"
                       "Thanks to everyone who keeps them going.")
            .arg(QString::fromLatin1(qVersion())));

    cmdOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Ok"),
                            this);
    cmdOk->setGeometry(112, 271, 85, 27);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmAbout::cmdOkClick);
    // Enter right after opening closes the box; the link is one Tab away.
    cmdOk->setFocus();
    SetLink(WebAddress());
    FormCreate();
}

QString TfrmAbout::FileVersion() {
    const QString describe = QStringLiteral(ONDRIX_GIT_DESCRIBE);
    const QString version = QStringLiteral(ONDRIX_VERSION);
    // Without a describe text only the version shows; otherwise version "1.2" with describe "abc"
    // gives "1.2 (abc)".
    return describe.isEmpty() ? version : version + QStringLiteral(" (") + describe + u')';
}

QUrl TfrmAbout::WebAddress() {
    const TAboutLink link =
        AboutLink({ONDRIX_WEB_ADDRESS, QCoreApplication::applicationDirPath().toStdString(),
                   ONDRIX_BUILD_BIN_DIR, ONDRIX_DOC_FROM_BIN, ONDRIX_SOURCE_README});
    const QString target = QString::fromStdString(link.Target);
    // When IsLocalFile is set, the target is a path and is turned into a file URL; otherwise it is
    // parsed as an address as it stands.
    return link.IsLocalFile ? QUrl::fromLocalFile(target) : QUrl(target);
}

void TfrmAbout::SetLink(const QUrl& url) {
    FLink = url;
    const QString address = url.toDisplayString();
    // A long path keeps its start and its file name; the whole address is in the tip.
    lblWebSite->setText(
        lblWebSite->fontMetrics().elidedText(address, Qt::ElideMiddle, lblWebSite->width() - 4));
    lblWebSite->setToolTip(address);
}

void TfrmAbout::FormCreate() {
    lblVersion->setText(QStringLiteral("Version ") + FileVersion());
}

void TfrmAbout::cmdOkClick() {
    accept();
}

void TfrmAbout::OpenLink(const QUrl& url) {
    // The checks run in order and the first failure gives the reason: an invalid URL, then a local
    // file that does not exist, then an opener that reports failure. An empty reason means the
    // link opened.
    QString why;
    if (!url.isValid())
        why = QStringLiteral("The address %1 is not valid.").arg(url.toDisplayString());
    else if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())
        why = QStringLiteral("%1 does not exist; reinstalling the program puts it back.")
                  .arg(url.toLocalFile());
    else if (!FOpener->Open(url))
        why = QStringLiteral("Nothing on this desktop opens %1; open it in a browser yourself.")
                  .arg(url.toDisplayString());
    if (why.isEmpty())
        return;
    // The short headline carries the reason as informative text, and exec blocks until Ok is
    // pressed.
    QMessageBox box(QMessageBox::Critical, windowTitle(), QStringLiteral("Failed to execute!"),
                    QMessageBox::Ok, this);
    box.setInformativeText(why);
    box.exec();
}

void TfrmAbout::lblWebSiteClick() {
    OpenLink(FLink);
}

void TfrmAbout::Label2Click() {
    OpenLink(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(MailAddress) +
                  QStringLiteral("?subject=Ondrix")));
}
