#include "About.h"

#include "OndrixVersion.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <functional>

namespace {

constexpr int LabelLeft = 2;
constexpr int LabelWidth = 300;

// A label that runs a handler when it is clicked, like a link.
class TClickLabel : public QLabel {
public:
    TClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), FOnClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::blue));
        setPalette(palette);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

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

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("About..."));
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
    lblWebSite =
        CentredLabel(new TClickLabel(WebAddress(), this, [this] { lblWebSiteClick(); }), 88, 17);
    lblWebSite->setFont(SizedFont(base, 11));
    Label2 = CentredLabel(
        new TClickLabel(QString::fromUtf8(MailAddress), this, [this] { Label2Click(); }), 109, 13);
    Label2->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 130, 287, 135);
    Memo1->setReadOnly(true);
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
    FormCreate();
}

QString TfrmAbout::FileVersion() {
    const QString describe = QStringLiteral(ONDRIX_GIT_DESCRIBE);
    const QString version = QStringLiteral(ONDRIX_VERSION);
    return describe.isEmpty() ? version : version + QStringLiteral(" (") + describe + u')';
}

QString TfrmAbout::WebAddress() {
    return QStringLiteral(ONDRIX_WEB_ADDRESS);
}

void TfrmAbout::FormCreate() {
    lblVersion->setText(QStringLiteral("Version ") + FileVersion());
}

void TfrmAbout::cmdOkClick() {
    accept();
}

void TfrmAbout::OpenLink(const QUrl& url) {
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Failed to execute!"),
                              QMessageBox::Ok);
}

void TfrmAbout::lblWebSiteClick() {
    OpenLink(QUrl(WebAddress()));
}

void TfrmAbout::Label2Click() {
    OpenLink(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(MailAddress) +
                  QStringLiteral("?subject=Ondrix")));
}
