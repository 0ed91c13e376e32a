// The configuration identifier and the description on the "Общие" page, in
// both editions (ZULEN_TEST_CONFIGURATOR tells which one this program tests):
// display, stamps, the text part's edit, the description's counter and
// buttons, and the identifier's exchange with the fake panel.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <memory>

#include "texts/untMainTexts.h"
#include "texts/untPanelText.h"
#include "app/untMain.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"
#include "support/DaysAround.h"
#include "support/FakePanel.h"
#include "support/UiRecorder.h"

namespace {

// Chooses which edition's expectations apply. Tests branch on it or skip themselves, so one source
// serves both builds.
constexpr bool Configurator = ZULEN_TEST_CONFIGURATOR != 0;

// Compared whole against the recorder's messages, so the window's wording must match this exactly.
const QString BlankMessage =
    QStringLiteral("Текстовая часть идентификатора конфигурации не может быть пустой или состоять только из пробелов.");

// Fills the text to 24 characters with trailing spaces, the form the stamps and loaded file names
// keep. For example, "Plan" becomes "Plan" plus 20 spaces. leftJustified without its truncate
// argument returns a longer text unchanged.
QString Pad(const QString &text)
{
    return text.leftJustified(24, QLatin1Char(' '));
}

// TextToLcdCodes gives hex digits, and these are decoded to the raw bytes a panel record holds.
// That way records set with this helper read back like the program's own writes.
QByteArray Codes(const QString &text)
{
    return QByteArray::fromHex(TextToLcdCodes(text).toLatin1());
}

// Types the text into the widget character by character.
void Type(QWidget *widget, const QString &text)
{
    // Each character goes as its own key press, with Key_unknown and the character as its text, so
    // the edit's per-key filter and length limit act on it. No key release is sent.
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &key);
    }
}

// Takes day, month and year in that order, the order the expected date fields are listed in.
QDateTime At(int day, int month, int year, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

class ConfigIDTest : public ::testing::Test
{
protected:
    // The recorder is a shared instance. Resetting it before the window exists keeps messages and
    // flashes from earlier tests out of this one.
    void SetUp() override
    {
        UiRecorder::Instance().Reset();
        Window = std::make_unique<TfrmMain>();
    }
    // One test frees the window early to check that destruction raises no check; reset on an empty
    // pointer does nothing.
    void TearDown() override { Window.reset(); }

    TfrmMain &W() { return *Window; }
    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // Copies the twelve date fields. Tests compare the first six (save stamp) and the last six
    // (write stamp) separately with mid.
    QStringList Dates() const
    {
        return QStringList(Window->ConfigID.Dates.begin(), Window->ConfigID.Dates.end());
    }
    // A tab-reason focus-out, the kind the edit treats as leaving for another control. It is sent
    // straight to the edit, so the window need not be shown and no focus really moves.
    void Leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(W().edtConfigID_Text, &out);
    }

    std::unique_ptr<TfrmMain> Window;
};

// ---- Display, stamps and the file's form ------------------------------------------

TEST_F(ConfigIDTest, StartStateIsShownTrimmed)
{
    // At start all four date groups show "00.00.00". The texts appear without the 24-character
    // padding the stored identifier keeps.
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("00.00.00 - 00.00.00 - 00.00.00 - 00.00.00"));
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("No Filename - Test"));
    EXPECT_EQ(W().lblConfigID_Text->text(), QStringLiteral("No text description"));
    EXPECT_EQ(W().edtConfigID_Text->text(), Configurator ? QString() : QStringLiteral("No text description"))
        << "the configurator edition does not set its hidden edit";
}

TEST_F(ConfigIDTest, ShowsEveryFieldInOrderAndTextsAsTheyStand)
{
    TfrmMain::TConfigID id;
    const QStringList dates{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    // Twelve distinct values show the order: three fields per group joined by dots, and four
    // groups joined by " - ".
    for (int i = 0; i < 12; ++i)
        id.Dates[i] = dates[i];
    // Blanks around the name are trimmed for display, but the tags must appear literally. The next
    // checks require plain-text format so no markup is rendered.
    id.FileName = QStringLiteral("  <b>bold</b>  ");
    id.Text = QStringLiteral(" Объект №5\t");
    W().ShowConfigID(id);
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("01.02.03 - 04.05.06 - 07.08.09 - 10.11.12"));
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(W().lblConfigID_FileName->textFormat(), Qt::PlainText) << "no markup from files or the panel";
    EXPECT_EQ(W().lblConfigID_Text->text(), QStringLiteral("Объект №5"));
    if (!Configurator)
        EXPECT_EQ(W().edtConfigID_Text->text(), QStringLiteral("Объект №5"));
}

TEST_F(ConfigIDTest, SplitDatesTakesPairsAndToleratesShortText)
{
    struct Case { const char *data; QStringList dates; };
    // Each character pair fills one field. Characters past 24 are ignored, and an odd last
    // character fills a field alone. Fields past the data's end are emptied: "1312261" gives 13,
    // 12, 26, 1 and eight empty fields.
    const Case cases[] = {
        {"131226170509010203040506", {"13", "12", "26", "17", "05", "09", "01", "02", "03", "04", "05", "06"}},
        {"13122617050901020304050699", {"13", "12", "26", "17", "05", "09", "01", "02", "03", "04", "05", "06"}},
        {"1312261", {"13", "12", "26", "1", "", "", "", "", "", "", "", ""}},
        {"", {"", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        TfrmMain::TConfigID id;
        // Prefilled with "77" so any field the split failed to overwrite would show in the
        // comparison.
        id.Dates.fill(QStringLiteral("77"));
        TfrmMain::SplitConfigIDDates(id, QString::fromLatin1(c.data));
        EXPECT_EQ(QStringList(id.Dates.begin(), id.Dates.end()), c.dates);
    }
    // With only two fields loaded, the display shows empty fields between the separators instead
    // of reading past the data.
    W().LoadConfigID(QStringLiteral("1312"), QStringLiteral("f"), QStringLiteral("t"));
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("13.12. - .. - .. - ..")) << "shown, never out of range";
}

TEST_F(ConfigIDTest, SaveStampTakesDateNameAndText)
{
    // Kept so the configurator branch can check that nothing changed, and the other branch that
    // the write half stays.
    const QStringList before = Dates();
    W().edtConfigID_Text->setText(QStringLiteral("  Склад 3  "));
    W().StampConfigIDSave(QStringLiteral("C:\\Проекты\\Object 12.d4c"), At(13, 12, 2026, 17, 5, 9));
    // The configurator edition's save stamp changes nothing. Dates, file name and text keep their
    // padded start values.
    if (Configurator) {
        EXPECT_EQ(Dates(), before);
        EXPECT_EQ(W().ConfigID.FileName, Pad("No Filename - Test"));
        EXPECT_EQ(W().ConfigID.Text, Pad("No text description"));
        return;
    }
    // The save stamp fills fields 0 to 5 with day, month, two-digit year, hour, minute and second.
    // For example, 13.12.2026 17:05:09 gives 13, 12, 26, 17, 05, 09.
    EXPECT_EQ(Dates().mid(0, 6), (QStringList{"13", "12", "26", "17", "05", "09"}));
    EXPECT_EQ(Dates().mid(6), before.mid(6)) << "the write dates stay";
    EXPECT_EQ(W().ConfigID.FileName, Pad("Object 12"));
    EXPECT_EQ(W().ConfigID.Text, Pad(QStringLiteral("Склад 3")));
    // The label keeps the old name. The save stamp changes only the stored identifier, not the
    // display.
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("No Filename - Test"))
        << "shown once the file is written";
}

TEST_F(ConfigIDTest, SaveStampFileNamePart)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition does not stamp";
    struct Case { const char *path; const char *name; };
    // The cases cover both separator styles, a bare name, and a cut to 24 characters. Only the
    // last extension is removed ("name.v2"). A path without an extension gives an empty name even
    // when a directory has a dot. Blanks around the name are trimmed before padding.
    const Case cases[] = {
        {"D:\\obj\\Object 12.d4c", "Object 12"},
        {"/home/user/Object 12.d4c", "Object 12"},
        {"Object 12.d4c", "Object 12"},
        {"C:\\a\\abcdefghijklmnopqrstuvwxyz1234.d4c", "abcdefghijklmnopqrstuvwx"},
        {"C:\\a\\name.v2.d4c", "name.v2"},
        {"C:\\dir.x\\noextension", ""},
        {"C:\\a\\   spaced   .d4c", "spaced"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        W().StampConfigIDSave(QString::fromUtf8(c.path), At(1, 2, 2003, 4, 5, 6));
        EXPECT_EQ(W().ConfigID.FileName, Pad(QString::fromUtf8(c.name)));
    }
    // Every case stamps the same moment, so the last stamp leaves 01.02.2003 04:05:06 in the first
    // six fields.
    EXPECT_EQ(Dates().mid(0, 6), (QStringList{"01", "02", "03", "04", "05", "06"}));
}

TEST_F(ConfigIDTest, WriteStampTakesTheWriteDatesAndTheEditAndShows)
{
    const QStringList before = Dates();
    W().edtConfigID_Text->setText(QStringLiteral("Corpus 2"));
    // The write stamp fills fields 6 to 11: 31.01.2099 23:59:58 gives 31, 01, 99, 23, 59, 58.
    // Unlike the save stamp, it also refreshes the labels.
    W().StampConfigIDWrite(At(31, 1, 2099, 23, 59, 58));
    if (Configurator) {
        EXPECT_EQ(Dates(), before);
        EXPECT_EQ(W().ConfigID.Text, Pad("No text description"));
        return;
    }
    EXPECT_EQ(Dates().mid(0, 6), before.mid(0, 6));
    EXPECT_EQ(Dates().mid(6), (QStringList{"31", "01", "99", "23", "59", "58"}));
    EXPECT_EQ(W().ConfigID.Text, Pad("Corpus 2"));
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("00.00.00 - 00.00.00 - 31.01.99 - 23.59.58"));
    EXPECT_EQ(W().lblConfigID_Text->text(), QStringLiteral("Corpus 2"));
}

TEST_F(ConfigIDTest, StampsKeepTheTextPartWhenTheEditIsBlank)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition does not stamp";
    // Left blank and never left (a menu item keeps the focus where it is).
    W().edtConfigID_Text->setText(QStringLiteral("   "));
    // The edit was never left, so its blank check never ran. The stamp itself must refuse the
    // blank text and keep the stored one.
    W().StampConfigIDSave(QStringLiteral("a.d4c"), At(1, 1, 2001, 0, 0, 0));
    EXPECT_EQ(W().ConfigID.Text, Pad("No text description"));
    W().edtConfigID_Text->setText(QString());
    W().StampConfigIDWrite(At(1, 1, 2001, 0, 0, 0));
    EXPECT_EQ(W().ConfigID.Text, Pad("No text description"));
    // After the write stamp, the kept text also returns to the edit, trimmed.
    EXPECT_EQ(W().edtConfigID_Text->text(), QStringLiteral("No text description"));
}

TEST_F(ConfigIDTest, OpenedIdentifierIsPaddedAndShownInBothEditions)
{
    // The file name is trimmed and padded, while the 26-letter text is cut to its first 24
    // characters without padding.
    W().LoadConfigID(QStringLiteral("010203040506070809101112"), QStringLiteral("Plan  "),
                     QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(Dates(), (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}));
    EXPECT_EQ(W().ConfigID.FileName, Pad("Plan"));
    EXPECT_EQ(W().ConfigID.Text, QStringLiteral("abcdefghijklmnopqrstuvwx")) << "at most 24 characters";
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("01.02.03 - 04.05.06 - 07.08.09 - 10.11.12"));
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("Plan"));
}

// ---- The text part's edit --------------------------------------------------------------

class ConfigIDEditTest : public ConfigIDTest
{
protected:
    // GTEST_SKIP inside SetUp skips the test body too, since the configurator edition hides the
    // edit.
    void SetUp() override
    {
        ConfigIDTest::SetUp();
        if (Configurator)
            GTEST_SKIP() << "the configurator edition hides the edit";
    }
};

TEST_F(ConfigIDEditTest, LeavingTakesTheTrimmedText)
{
    QLineEdit *edit = W().edtConfigID_Text;
    // Selecting everything first lets the typed text replace the start text rather than be
    // appended to it.
    edit->selectAll();
    Type(edit, QStringLiteral("  Корпус Б  "));
    Leave();
    // The focus-out takes the text trimmed and unpadded, and it raises no message.
    EXPECT_EQ(W().ConfigID.Text, QStringLiteral("Корпус Б")) << "trimmed, not padded";
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(ConfigIDEditTest, LeavingItBlankIsRefusedAndTheTextReturns)
{
    QLineEdit *edit = W().edtConfigID_Text;
    struct Case { const char *name; std::function<void()> edit; };
    const Case cases[] = {
        {"cleared at once", [edit] { edit->selectAll(); QTest::keyClick(edit, Qt::Key_Delete); }},
        {"replaced by blanks", [edit] { edit->selectAll(); Type(edit, QStringLiteral("   ")); }},
        {"deleted key by key", [edit] {
             // The caret moves to the end with no selection. Then 30 backspaces, more than the 24
             // characters the edit can hold, remove everything.
             edit->end(false);
             for (int i = 0; i < 30; ++i)
                 QTest::keyClick(edit, Qt::Key_Backspace);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case, so each case must yield exactly one message and one flash of its own.
        Ui().Reset();
        c.edit();
        // Stops the case if the edit did not really become blank, so the check below tests the
        // blank path.
        ASSERT_TRUE(edit->text().trimmed().isEmpty());
        Leave();
        EXPECT_EQ(Ui().Messages, QStringList{BlankMessage});
        EXPECT_EQ(Ui().Flashes, 1);
        EXPECT_EQ(W().ConfigID.Text, Pad("No text description"));
        // The identifier keeps its padded text, while the edit gets it back trimmed.
        EXPECT_EQ(edit->text(), QStringLiteral("No text description"));
    }
}

TEST_F(ConfigIDEditTest, MovingTheFocusChecksAndFreeingTheWindowDoesNot)
{
    // A shown, active window is needed so setFocus moves real focus and the edit gets a genuine
    // focus-out.
    W().show();
    W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    QLineEdit *edit = W().edtConfigID_Text;
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->clear();
    // Moving focus to another control is the exit that runs the check and restores the text.
    W().btnSave->setFocus();
    EXPECT_EQ(Ui().Messages, QStringList{BlankMessage});
    EXPECT_EQ(edit->text(), QStringLiteral("No text description"));

    edit->setFocus();
    edit->clear();
    // The edit is blank and focused while the window is destroyed. The message count must stay at
    // one, so destruction raises no check.
    Window.reset();
    EXPECT_EQ(Ui().Messages.size(), 1) << "no check while the window is freed";
}

TEST_F(ConfigIDEditTest, OnlyLeavingForAnotherControlChecks)
{
    QLineEdit *edit = W().edtConfigID_Text;
    edit->clear();
    // Focus lost to another window or to a popup menu is no exit, so the blank text stays and no
    // message appears.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(edit, &out);
    }
    EXPECT_TRUE(Ui().Messages.isEmpty()) << "switching windows or opening a menu is no exit";
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(ConfigIDEditTest, LimitAndCharactersOutsideTheCodePage)
{
    QLineEdit *edit = W().edtConfigID_Text;
    edit->clear();
    // The ✓ is dropped because it is outside the code page, while №, « and » are kept. "Цех №1
    // «А»" is 10 characters, so typing stops after 14 x's at the 24 limit.
    Type(edit, QStringLiteral("Цех✓ №1 «А»") + QString(30, QLatin1Char('x')));
    EXPECT_EQ(edit->text(), QStringLiteral("Цех №1 «А»") + QString(14, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 24);

    edit->clear();
    // A paste bringing any character outside the code page is refused whole, not filtered: even
    // "ok" is not taken.
    QApplication::clipboard()->setText(QStringLiteral("ok 中"));
    edit->paste();
    EXPECT_EQ(edit->text(), QString()) << "a paste bringing such a character is not taken";
}

// ---- The description -----------------------------------------------------------------

TEST_F(ConfigIDTest, CounterFollowsTheDescription)
{
    platform::TLimitedTextEdit *memo = W().memDescription;
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("0"));
    QTest::keyClicks(memo, QStringLiteral("abc"));
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("3"));
    memo->setPlainText(QStringLiteral("ab\ncd"));
    // "ab\ncd" has five characters but counts as six, since the break counts as two.
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("6")) << "a line break counts as two";
    memo->clear();
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("0"));
    // Of 1200 inserted characters only those up to the 1000 limit are kept.
    memo->insertPlainText(QString(1200, QLatin1Char('x')));
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("1000"));
}

TEST_F(ConfigIDTest, DescriptionRefusesCharactersOutsideTheCodePage)
{
    platform::TLimitedTextEdit *memo = W().memDescription;
    // Unlike the edit's paste, the description filters: ✓, 中 and 😀 are dropped and the rest is
    // kept. The counter equals TextLength of the result.
    memo->insertPlainText(QStringLiteral("a✓b中\nc😀d «е» №"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\ncd «е» №"));
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QString::number(platform::TLimitedTextEdit::TextLength(memo->toPlainText())));

    QApplication::clipboard()->setText(QStringLiteral("✓✓x"));
    memo->moveCursor(QTextCursor::Start);
    // Pasted at the start, "✓✓x" gives only the x.
    memo->paste();
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("xab"))) << memo->toPlainText().toStdString();

    // Near the limit nothing beyond it is taken.
    memo->setPlainText(QString(995, QLatin1Char('y')));
    memo->moveCursor(QTextCursor::End);
    // With five places left, the rejected 中 characters must not get in, and the count stays within
    // 1000.
    memo->insertPlainText(QStringLiteral("中z中zzzzzzz"));
    EXPECT_LE(memo->TextLength(), 1000);
    EXPECT_FALSE(memo->toPlainText().contains(QStringLiteral("中")));
}

TEST_F(ConfigIDTest, DateReplacesTheSelectionAndTimeGoesToTheCaret)
{
    platform::TLimitedTextEdit *memo = W().memDescription;
    memo->setPlainText(QStringLiteral("Hello world!"));
    QTextCursor cursor = memo->textCursor();
    // Positions 6 to 11 select "world", so the date replaces it and the "!" stays after it.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // The program's short date with the platform's separator, whatever the
    // locale's own long or short form.
    platform::SetDateSeparator(QLatin1Char('.'));
    // Taken before the click. The check accepts any of the days it gives, so a day change during
    // the click does not fail the test.
    const TDaysAround today;
    W().btnInsertDate->click();
    platform::SetDateSeparator(QChar());
    const QStringList texts = today.Texts([](const QDate &day) {
        // The expected text has a space between the date and "!", so the inserted date is followed
        // by a space.
        return QStringLiteral("Hello ") + day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" !");
    });
    EXPECT_TRUE(texts.contains(memo->toPlainText())) << memo->toPlainText().toStdString();
    // No line breaks here, so the counter equals the plain size.
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QString::number(memo->toPlainText().size()));

    memo->setPlainText(QStringLiteral("at "));
    memo->moveCursor(QTextCursor::End);
    W().btnInsertTime->click();
    // The platform's time separator is escaped for the pattern. The hour has one or two digits,
    // minutes and seconds two each, and a trailing space follows.
    const QString sep = QRegularExpression::escape(QString(platform::TimeSeparator()));
    const QRegularExpression time(QStringLiteral("^at \\d{1,2}%1\\d\\d%1\\d\\d $").arg(sep));
    EXPECT_TRUE(time.match(memo->toPlainText()).hasMatch()) << memo->toPlainText().toStdString();
}

TEST_F(ConfigIDTest, DateButtonKeepsTheLimit)
{
    platform::TLimitedTextEdit *memo = W().memDescription;
    // With two places left, the date is cut to fit, and the count reaches exactly 1000 rather than
    // exceeding it.
    memo->setPlainText(QString(998, QLatin1Char('x')));
    memo->moveCursor(QTextCursor::End);
    W().btnInsertDate->click();
    EXPECT_EQ(memo->TextLength(), 1000);
    EXPECT_EQ(W().sttxtSymbolsCount->text(), QStringLiteral("1000"));
}

// ---- Panel table 03 -------------------------------------------------------------------

class ConfigIDLinkTest : public ConfigIDTest
{
protected:
    void SetUp() override
    {
        ConfigIDTest::SetUp();
        // The records are stored before the port opens at 38400. An ASSERT here stops the test
        // before its body runs.
        ASSERT_TRUE(Panel.IsValid());
        StoreRecords();
        W().Connection->Open(Panel.PortName(), 38400);
        ASSERT_TRUE(W().Connection->IsOpen);
    }

    void StoreRecords()
    {
        Panel.SetRecordSize(tcConfigID, 0);   // records as long as written
        // The read shows each byte's hex pair as one date field, in order.
        Panel.SetRecord(tcConfigID, 1, QByteArray::fromHex("131226170509010203040506"));
        Panel.SetRecord(tcConfigID, 2, Codes(QStringLiteral("Object 12")));
        Panel.SetRecord(tcConfigID, 3, Codes(QStringLiteral("Line 3")));
    }

    bool Read()
    {
        // Each exchange runs with a TExchangeCapture built from the window's port and capture,
        // held for the whole call.
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        return W().ReadConfigID();
    }
    bool Write()
    {
        TExchangeCapture capture(W().VaComPort, W().VaCapture);
        return W().WriteConfigID();
    }
    // The identifier and its display, to see that a failure leaves both.
    QStringList State() const
    {
        // Gathers every stored field and every label, so any partial change made by a failed read
        // shows in one comparison.
        QStringList s(Window->ConfigID.Dates.begin(), Window->ConfigID.Dates.end());
        s << Window->ConfigID.FileName << Window->ConfigID.Text << Window->lblConfigID_Dates->text()
          << Window->lblConfigID_FileName->text() << Window->lblConfigID_Text->text()
          << Window->edtConfigID_Text->text();
        return s;
    }

    FakePanel Panel;
};

TEST_F(ConfigIDLinkTest, ReadsTheThreeRecordsAndShowsThem)
{
    ASSERT_TRUE(Read());
    // One read frame per record; the bodies differ only in the record number 01, 02 or 03.
    EXPECT_EQ(Panel.FrameBodies(), (QStringList{"0000030101", "0000030201", "0000030301"}));
    EXPECT_EQ(Dates(), (QStringList{"13", "12", "26", "17", "05", "09", "01", "02", "03", "04", "05", "06"}));
    // Read texts are not padded, unlike stamped or loaded ones.
    EXPECT_EQ(W().ConfigID.FileName, QStringLiteral("Object 12")) << "not padded";
    EXPECT_EQ(W().ConfigID.Text, QStringLiteral("Line 3"));
    EXPECT_EQ(W().lblConfigID_Dates->text(), QStringLiteral("13.12.26 - 17.05.09 - 01.02.03 - 04.05.06"));
    EXPECT_EQ(W().lblConfigID_FileName->text(), QStringLiteral("Object 12"));
    EXPECT_EQ(W().lblConfigID_Text->text(), QStringLiteral("Line 3"));
    // The configurator edition leaves its hidden edit empty even after a read.
    EXPECT_EQ(W().edtConfigID_Text->text(), Configurator ? QString() : QStringLiteral("Line 3"));
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(ConfigIDLinkTest, ReadTextsStopAtTheirEndAndKeep24Characters)
{
    // The two bytes after the encoded name must not become part of the file name.
    Panel.SetRecord(tcConfigID, 2, Codes(QStringLiteral("Name")) + QByteArray::fromHex("5858"));
    // Thirty bytes with no end mark are cut to 24 characters.
    Panel.SetRecord(tcConfigID, 3, QByteArray(30, 'Q'));   // no end mark
    ASSERT_TRUE(Read());
    EXPECT_EQ(W().ConfigID.FileName, QStringLiteral("Name"));
    EXPECT_EQ(W().ConfigID.Text, QString(24, QLatin1Char('Q')));
}

TEST_F(ConfigIDLinkTest, BadRepliesChangeNothing)
{
    struct Case { const char *name; std::function<void(FakePanel &)> arrange; int frames; QStringList messages; };
    // A short, empty or odd-length date reply fails after the first frame with no message. An
    // error reply to record 2 or 3 fails after that frame with a read-error message. Each failure
    // names the identifier table and leaves the state unchanged, so a failing read applies none of
    // its records.
    const Case cases[] = {
        {"short date record", [](FakePanel &p) {
             p.SetRecord(tcConfigID, 1, QByteArray::fromHex("1312261705090102030405")); }, 1, {}},
        {"empty date record", [](FakePanel &p) { p.SetRecord(tcConfigID, 1, QByteArray()); }, 1, {}},
        {"odd date reply", [](FakePanel &p) {
             // The fault list is matched to frames in order; an empty entry lets that frame pass
             // normally.
             p.Faults = {FakePanel::TFault::Reply("000003010113122617050901020304050")}; }, 1, {}},
        {"error reply for the text", [](FakePanel &p) {
             p.Faults = {{}, {}, FakePanel::TFault::Error("00E0")}; }, 3, {"Ошибка чтения."}},
        {"error reply for the file name", [](FakePanel &p) {
             p.Faults = {{}, FakePanel::TFault::Error("00E0")}; }, 2, {"Ошибка чтения."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        Panel.Frames.clear();
        Panel.Faults.clear();
        StoreRecords();
        c.arrange(Panel);
        const QStringList before = State();
        // Zeroed so the check sees that the failing read itself set the table.
        W().Connection->LastTable = 0;
        EXPECT_FALSE(Read());
        EXPECT_EQ(W().Connection->LastTable, tcConfigID);
        EXPECT_EQ(TableName(W().Connection->LastTable), QStringLiteral(": Идентификатор конфигурации"));
        EXPECT_EQ(State(), before) << "no half-set identifier";
        EXPECT_EQ(Panel.Frames.size(), c.frames);
        EXPECT_EQ(Ui().Messages, c.messages);
    }
}

TEST_F(ConfigIDLinkTest, CancelReturnsQuietlyAndChangesNothing)
{
    Panel.OnFrame = [this](const QString &) {
        // At the second frame this sets what the progress window's cancel sets. The read then
        // returns true quietly after two frames, with nothing applied and no message.
        if (Panel.Frames.size() == 2) {   // as the progress window's cancel does
            W().VaCapture->SetActive(false);
            W().Connection->Aborted = true;
            W().Connection->Waiting = false;
        }
    };
    const QStringList before = State();
    EXPECT_TRUE(Read());
    EXPECT_TRUE(W().Connection->Aborted);
    EXPECT_EQ(Panel.Frames.size(), 2);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(Ui().Messages.isEmpty());
}

TEST_F(ConfigIDLinkTest, WriteSendsEachRecordAndChecksItsReadBack)
{
    // The text " Obj 7 " is sent trimmed as "Obj 7".
    W().LoadConfigID(QStringLiteral("131226170509010203040506"), QStringLiteral("Object 12"), QStringLiteral(" Obj 7 "));
    Panel.ClearTables();
    Panel.SetRecordSize(tcConfigID, 0);
    ASSERT_TRUE(Write());
    if (Configurator) {
        // In the configurator edition Write still returns true, but it sends no frames at all.
        EXPECT_TRUE(Panel.Frames.isEmpty()) << "the configurator edition leaves the identifier unchanged";
        return;
    }
    const QString name = TextToLcdCodes(QStringLiteral("Object 12"));
    const QString text = TextToLcdCodes(QStringLiteral("Obj 7"));
    // Each record is sent and then read back, giving six frames. The write bodies carry the
    // record's bytes after the record number.
    EXPECT_EQ(Panel.FrameBodies(), (QStringList{"0001030101131226170509010203040506", "0000030101",
                                     "0001030201" + name, "0000030201",
                                     "0001030301" + text, "0000030301"}));
    EXPECT_TRUE(Panel.Record(tcConfigID, 1).startsWith(QByteArray::fromHex("131226170509")));
    EXPECT_EQ(Panel.Record(tcConfigID, 3), Codes(QStringLiteral("Obj 7")));
}

TEST_F(ConfigIDLinkTest, WriteTriesThreeTimesThenFails)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition writes nothing";
    // The identifier's dates are all "00" at start.
    const FakePanel::TFault differs = FakePanel::TFault::Reply("0000030101" + QString(24, QLatin1Char('9')));
    const FakePanel::TFault send{};
    struct Case { const char *name; std::deque<FakePanel::TFault> faults; bool ok; int frames; };
    const Case cases[] = {
        {"second send counts", {send, differs, send, send}, true, 8},
        {"third read-back still differs", {send, differs, send, differs, send, differs}, false, 6},
        {"read-back refused", {send, FakePanel::TFault::Error("00E0")}, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Panel.Frames.clear();
        Panel.Faults = c.faults;
        W().Connection->LastTable = 0;
        EXPECT_EQ(Write(), c.ok);
        EXPECT_EQ(Panel.Frames.size(), c.frames);
        // The table is named only on failure.
        EXPECT_EQ(W().Connection->LastTable, c.ok ? 0 : tcConfigID);
    }
}

TEST_F(ConfigIDLinkTest, WriteSendsMalformedDateFieldsAsZero)
{
    if (Configurator)
        GTEST_SKIP() << "the configurator edition writes nothing";
    W().LoadConfigID(QStringLiteral("1312x9ff0"), QStringLiteral("f"), QStringLiteral("t"));
    ASSERT_TRUE(Write());
    // "1312x9ff0" splits into 13, 12, x9, ff, 0 and seven empty fields. Non-hex "x9" is sent as
    // 00, "ff" as FF, and the lone 0 and the empty fields as 00, which gives 16 trailing zero
    // digits.
    EXPECT_EQ(Panel.FrameBodies().at(0), QStringLiteral("0001030101131200FF") + QString(16, QLatin1Char('0')));
}

TEST_F(ConfigIDLinkTest, WriteStampThenWriteRoundTrips)
{
    W().edtConfigID_Text->setText(QStringLiteral("Блок А"));
    W().StampConfigIDWrite(At(13, 12, 2026, 17, 5, 9));
    ASSERT_TRUE(Write());
    if (Configurator) {
        EXPECT_TRUE(Panel.Frames.isEmpty());
        // The panel keeps the record stored in SetUp, because nothing was written.
        EXPECT_EQ(Panel.Record(tcConfigID, 3), Codes(QStringLiteral("Line 3"))) << "the panel keeps its identifier";
        return;
    }
    Panel.Frames.clear();
    ASSERT_TRUE(Read());
    EXPECT_EQ(Dates().mid(6), (QStringList{"13", "12", "26", "17", "05", "09"}));
    // The read name is not padded, and the write stamp did not change it.
    EXPECT_EQ(W().ConfigID.FileName, QStringLiteral("No Filename - Test"));
    // The panel's text code sends look-alike Cyrillic letters as Latin ones.
    EXPECT_EQ(W().ConfigID.Text, LcdCodesToText(TextToLcdCodes(QStringLiteral("Блок А"))));
}

} // namespace
