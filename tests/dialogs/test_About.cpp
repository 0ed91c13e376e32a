// The about window: the program's name and version, the maker's links and
// what happens when a link cannot be opened.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/untAbout.h"
#include "platform/Application.h"
#include "platform/VersionInfo.h"
#include "support/UiRecorder.h"

namespace {

// Fixture that resets the shared UiRecorder before each test and keeps the application title, so a
// test that changes the title does not leave it changed for later tests.
class About : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is one instance shared by every test, so its queued answers, opened
        // documents, messages and flash count are cleared before each test.
        UiRecorder::Instance().Reset();
        // The title lives on the single application instance; saving it here lets TearDown put it
        // back after NameOfTheEditionAndTheFileVersion overwrites it.
        FOldTitle = platform::TApplication::Instance().Title;
    }
    // TearDown still runs after a failed expectation, so the title is restored either way.
    void TearDown() override { platform::TApplication::Instance().Title = FOldTitle; }
    UiRecorder &Ui() { return UiRecorder::Instance(); }

private:
    // Title as it was before the test; only SetUp writes it and only TearDown reads it.
    QString FOldTitle;
};

TEST_F(About, NameOfTheEditionAndTheFileVersion)
{
    // Each title is set before the window is built, so the name label must take the application
    // title at construction; the version line is the same for both titles, with two spaces between
    // the word and the number.
    for (const char *title : {"ЗУЛЕН-1/8-Д4 Разработчик", "ЗУЛЕН-1/8-Д4 Конфигуратор"}) {
        SCOPED_TRACE(title);
        platform::TApplication::Instance().Title = QString::fromUtf8(title);
        TfrmAbout about;
        EXPECT_EQ(about.lblName->text(), QString::fromUtf8(title));
        EXPECT_EQ(about.lblVersionInfo->text(), QStringLiteral("Версия  1.0.1.0"));
    }
}

TEST_F(About, ProgramVersionBlock)
{
    // The program's own version block; the test pins its single translation and the two strings
    // stored under it.
    const platform::TVersionInfo &info = platform::ProgramVersionInfo();
    EXPECT_EQ(platform::ProgramFileVersion, QStringLiteral("1.0.1.0"));
    ASSERT_TRUE(info.Present);
    ASSERT_EQ(info.Translations.size(), 1u);
    EXPECT_EQ(info.Translations[0].Language, 0x0419);
    EXPECT_EQ(info.Translations[0].CodePage, 0x04E3);
    // The table key is the language and then the code page, each as four upper-case hex digits:
    // 0x0419 and 0x04E3 give "041904E3".
    EXPECT_EQ(platform::VersionTableKey(info.Translations[0]), QStringLiteral("041904E3"));
    QString value;
    // QueryString reports whether the table and the name exist and writes the found text into the
    // out parameter, which is reused for both lookups.
    ASSERT_TRUE(info.QueryString(QStringLiteral("041904E3"), QStringLiteral("FileVersion"), value));
    EXPECT_EQ(value, QStringLiteral("1.0.1.0"));
    ASSERT_TRUE(info.QueryString(QStringLiteral("041904E3"), QStringLiteral("ProductVersion"), value));
    EXPECT_EQ(value, QStringLiteral("1.0.0.0"));
}

TEST_F(About, VersionFromBlocksOfOtherShapes)
{
    using platform::TVersionInfo;
    // Default-constructed, so Present stays false.
    TVersionInfo none;
    // Has a string table but no translation list, so no table key can be derived and the table is
    // never reached.
    TVersionInfo noTranslation;
    noTranslation.Present = true;
    noTranslation.StringTables[QStringLiteral("041904E3")][QStringLiteral("FileVersion")] = QStringLiteral("9.9");
    // Has a translation but no string table for it, so the FileVersion lookup finds nothing.
    TVersionInfo noFileVersion;
    noFileVersion.Present = true;
    noFileVersion.Translations.push_back({0x0419, 0x04E3});
    TVersionInfo english;   // the first translation decides the table
    english.Present = true;
    english.Translations = {{0x0409, 0x04B0}, {0x0419, 0x04E3}};
    english.StringTables[QStringLiteral("040904B0")][QStringLiteral("FileVersion")] = QStringLiteral("2.3.4.5");
    english.StringTables[QStringLiteral("041904E3")][QStringLiteral("FileVersion")] = QStringLiteral("1.1.1.1");

    // When there is no block or no translation list the preset label text is left as it is; when a
    // translation exists but has no FileVersion, two spaces and an empty number are appended;
    // otherwise the first translation's FileVersion follows the two spaces.
    const struct { const char *what; const TVersionInfo *info; const char *shown; } cases[] = {
        {"no block", &none, "Версия"},
        {"no translation list", &noTranslation, "Версия"},
        {"no file version", &noFileVersion, "Версия  "},
        {"first translation", &english, "Версия  2.3.4.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmAbout about;
        // The label is preset so the cases where ShowVersion leaves it alone can be told from
        // those where it writes.
        about.lblVersionInfo->setText(QStringLiteral("Версия"));
        about.ShowVersion(*c.info);
        EXPECT_EQ(about.lblVersionInfo->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(About, Look)
{
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.size(), QSize(334, 176));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("Информация о программе"));
    EXPECT_EQ(about.btnClose->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(about.btnClose->toolTip(), QStringLiteral("Закрыть окно"));
    EXPECT_EQ(about.lblWebSite->toolTip(), QStringLiteral("Посетить веб-страницу"));
    EXPECT_EQ(about.lblEmail->toolTip(), QStringLiteral("Написать письмо"));
    EXPECT_EQ(about.lblWebSite->text(), TMakerInfo::WebSite);
    EXPECT_EQ(about.lblEmail->text(), TMakerInfo::Email);
    EXPECT_EQ(about.Label3->text(), TMakerInfo::Name);
    // Label8's text is not pinned, only required to be non-empty.
    EXPECT_FALSE(about.Label8->text().isEmpty());
    for (QLabel *link : {static_cast<QLabel *>(about.lblWebSite), static_cast<QLabel *>(about.lblEmail)}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    // A null pixmap means the picture did not load.
    for (QLabel *image : {about.Image1, about.Image2, about.Image3, about.Image4, about.Image23})
        EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();
}

TEST_F(About, LinksOpenTheWebPageAndANewMail)
{
    TfrmAbout about;
    // The queued answer runs while the window is shown modally, so the clicks and the closing
    // happen inside it; its return value stands for the dialog's result.
    Ui().ModalAnswers.push_back([&](QDialog &) {
        QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
        QTest::mouseClick(about.lblEmail, Qt::LeftButton);
        // A right click must not open anything, which is why only two documents are recorded.
        QTest::mouseClick(about.lblEmail, Qt::RightButton);   // not a click on the link
        about.btnClose->click();
        return about.result();
    });
    about.ShowModal();
    // The web link opens TMakerInfo::WebLink rather than the WebSite text on the label, and the
    // mail link is the shown address with "mailto:" in front.
    EXPECT_EQ(Ui().OpenedDocuments,
              QStringList({TMakerInfo::WebLink, QStringLiteral("mailto:") + TMakerInfo::Email}));
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().Flashes, 0);
    EXPECT_FALSE(about.isVisible());
    // Modal windows are recorded by their title.
    EXPECT_EQ(Ui().ModalDialogs, QStringList{QStringLiteral("О программе")});
}

TEST_F(About, LinkThatCannotBeOpenedIsReportedAndTheWindowStays)
{
    TfrmAbout about;
    // From here on every attempt to open a document reports failure.
    Ui().OpenDocumentResult = false;
    bool openAfterFailures = false;
    Ui().ModalAnswers.push_back([&](QDialog &) {
        QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
        // The handler is called directly rather than clicked, and it must behave as the click
        // does.
        about.lblEmailClick();
        // Visibility is read inside the answer, while the window is still shown, to prove a failed
        // link does not close it.
        openAfterFailures = about.isVisible();
        return 0;
    });
    about.ShowModal();
    EXPECT_TRUE(openAfterFailures);
    // Both opens were still attempted and recorded even though each failed.
    EXPECT_EQ(Ui().OpenedDocuments.size(), 2);
    // Each failure gives its own message, one naming the web browser and one the mail client, and
    // each flashes once.
    EXPECT_EQ(Ui().Messages,
              QStringList({QStringLiteral("Не возможно открыть ссылку. Возможно, не установлен веб-браузер."),
                           QStringLiteral("Не возможно открыть ссылку. Возможно, не установлен почтовый клиент.")}));
    EXPECT_EQ(Ui().Flashes, 2);
}

} // namespace
