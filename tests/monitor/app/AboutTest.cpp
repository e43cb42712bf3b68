/*
 * Tests the about dialog: its fixed size and texts, the version string, the link label, and how
 * clicks and keys reach the address opener. A fake opener is passed in through the dialog's
 * constructor in place of the real one. It records each address it gets and returns a result fixed
 * per case. A modal closer made before each click dismisses any message box and keeps its text.
 * Together they let a test check that a failed open gives exactly one warning, that a missing
 * local file is reported without asking the opener, and that the dialog stays open either way.
 */
#include "About.h"

#include "LinkLabel.h"
#include "ModalCloser.h"
#include "TempDir.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records what it was asked to open and answers as told, so no browser starts.
class TFakeOpener : public TUrlOpener {
public:
    // The fixed answer lets one fake serve both the success and the failure path of the dialog.
    explicit TFakeOpener(bool succeeds) : FSucceeds(succeeds) {}
    bool Open(const QUrl& url) override {
        // The address is recorded before answering, so calls can be counted and compared even when
        // the open fails.
        Opened << url;
        return FSucceeds;
    }
    QList<QUrl> Opened;

private:
    bool FSucceeds;
};

} // namespace

TEST(TfrmAboutTest, ShowsTheBuildsVersionAndHidesTheMailLabel) {
    TfrmAbout about;
    about.show();
    QApplication::processEvents();
    EXPECT_EQ(about.windowTitle(), "About...");
    EXPECT_EQ(about.size(), QSize(303, 307));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.Label1->text(), "For use with Ondrix Recorder");
    // The project version, then what git said of the sources when there was a checkout.
    const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+( \\(\\S+\\))?$"));
    EXPECT_TRUE(version.match(TfrmAbout::FileVersion()).hasMatch())
        << TfrmAbout::FileVersion().toStdString();
    EXPECT_EQ(about.lblVersion->text(), "Version " + TfrmAbout::FileVersion());
    EXPECT_FALSE(about.Label2->isVisible());
    // qVersion gives the version of the Qt library loaded at run time, so the memo must show that
    // one.
    EXPECT_TRUE(about.Memo1->toPlainText().contains(QStringLiteral("Qt ") + qVersion()));
    EXPECT_EQ(about.cmdOk->text(), "&Ok");
    about.cmdOk->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(TfrmAboutTest, FromTheBuildFolderTheLinkNamesTheSourcesReadmeWhichExists) {
    TfrmAbout about;
    // No link is set here, so this is the dialog's default address, which must point at an
    // existing local README.
    const QUrl link = TfrmAbout::WebAddress();
    ASSERT_TRUE(link.isLocalFile()) << link.toString().toStdString();
    EXPECT_EQ(QFileInfo(link.toLocalFile()).fileName(), "README.md");
    EXPECT_TRUE(QFileInfo(link.toLocalFile()).isFile()) << link.toString().toStdString();
    // The tooltip holds the full address even when the label text is shortened.
    EXPECT_EQ(about.lblWebSite->toolTip(), link.toDisplayString());
    // The address fits the label: whole, or shortened in the middle.
    EXPECT_LE(about.lblWebSite->fontMetrics().horizontalAdvance(about.lblWebSite->text()),
              about.lblWebSite->width());
}

TEST(TfrmAboutTest, ALinkThatCannotBeOpenedSaysSoAndTheBoxStaysOpen) {
    TTempDir dir;
    const QString readme = QString::fromStdString(dir.File("README.md"));
    WriteWholeFile(readme.toStdString(), "# Ondrix\n");
    const struct {
        const char* what;
        QUrl link;
        bool openerSucceeds;
        bool failure;
        int opened; // how often the opener was asked
    } cases[] = {
        {"opened", QUrl::fromLocalFile(readme), true, false, 1},
        {"the opener fails", QUrl::fromLocalFile(readme), false, true, 1},
        {"the opener fails for a web page", QUrl("https://ondrix.example/"), false, true, 1},
        // The desktop would start a viewer and say it worked: the file is checked first.
        {"the file is missing", QUrl::fromLocalFile(QString::fromStdString(dir.File("gone.md"))),
         true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new closer, opener and dialog for each case keep texts and calls from one case out of
        // the next.
        TModalCloser modals;
        TFakeOpener opener(c.openerSucceeds);
        TfrmAbout about(nullptr, &opener);
        about.SetLink(c.link);
        about.show();
        QApplication::processEvents();
        QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
        // A failed open shows exactly one warning, and a successful one shows none.
        EXPECT_EQ(modals.Texts(), c.failure ? QStringList{"Failed to execute!"} : QStringList());
        ASSERT_EQ(opener.Opened.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(opener.Opened.front(), c.link);
        }
        EXPECT_TRUE(about.isVisible());
    }
}

TEST(TfrmAboutTest, TheMailLinkReportsAFailedOpenerToo) {
    TModalCloser modals;
    TFakeOpener opener(false);
    TfrmAbout about(nullptr, &opener);
    about.show();
    // Calling the handler directly reaches the mail path even though its label is hidden.
    about.Label2Click();
    EXPECT_EQ(modals.Texts(), QStringList{"Failed to execute!"});
    ASSERT_EQ(opener.Opened.size(), 1);
    EXPECT_EQ(opener.Opened.front().scheme(), "mailto");
    EXPECT_EQ(opener.Opened.front().query(), "subject=Ondrix");
}

TEST(TfrmAboutTest, TheLinkIsReachedWithTabAndOpensWithEnterOrSpace) {
    TFakeOpener opener(true);
    TfrmAbout about(nullptr, &opener);
    about.SetLink(QUrl("https://ondrix.example/"));
    about.show();
    // The window must be active before focus and key presses reach its widgets.
    QApplication::setActiveWindow(&about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    // Enter right after opening still means Ok; one Tab on, it means the link.
    EXPECT_EQ(QApplication::focusWidget(), about.cmdOk);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), about.lblWebSite);
    // Return, keypad Enter and Space each open the link once, which gives the three calls checked
    // below.
    QTest::keyClick(about.lblWebSite, Qt::Key_Return);
    QTest::keyClick(about.lblWebSite, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(about.lblWebSite, Qt::Key_Space);
    EXPECT_EQ(opener.Opened.size(), 3);
    EXPECT_TRUE(about.isVisible()); // Enter went to the link, not to the Ok button
}
