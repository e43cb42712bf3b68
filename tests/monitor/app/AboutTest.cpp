#include "About.h"

#include "ModalCloser.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

TEST(TfrmAboutTest, ShowsTheBuildsVersionAndHidesTheMailLabel) {
    TfrmAbout about;
    about.show();
    QApplication::processEvents();
    EXPECT_EQ(about.windowTitle(), "About...");
    EXPECT_EQ(about.size(), QSize(303, 307));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.Label1->text(), "For use with Ondrix Recorder");
    // The project version, then what git said of the sources when there was a checkout.
    const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+( \\(\\S+\\))?$"));
    EXPECT_TRUE(version.match(TfrmAbout::FileVersion()).hasMatch())
        << TfrmAbout::FileVersion().toStdString();
    EXPECT_EQ(about.lblVersion->text(), "Version " + TfrmAbout::FileVersion());
    EXPECT_EQ(about.lblWebSite->text(), TfrmAbout::WebAddress());
    EXPECT_FALSE(about.Label2->isVisible());
    EXPECT_TRUE(about.Memo1->toPlainText().contains(QStringLiteral("Qt ") + qVersion()));
    EXPECT_EQ(about.cmdOk->text(), "&Ok");
    about.cmdOk->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(TfrmAboutTest, ALinkThatCannotBeOpenedSaysSoAndTheBoxStaysOpen) {
    TModalCloser modals;
    TfrmAbout about;
    about.show();
    QApplication::processEvents();
    // The offscreen platform opens no links.
    QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
    EXPECT_EQ(modals.Texts(), QStringList{"Failed to execute!"});
    about.Label2Click();
    EXPECT_EQ(modals.Texts().size(), 2);
    EXPECT_TRUE(about.isVisible());
}
