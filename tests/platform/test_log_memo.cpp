// The frame logs: lines appended while the log is out of sight, and a log
// the user reads or selects in.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "platform/LogMemo.h"

namespace {

class LogMemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Page.resize(300, 200);
        Log = new QPlainTextEdit(&Page);
        Log->setReadOnly(true);
        Log->setLineWrapMode(QPlainTextEdit::NoWrap);
        // As the terminal's logs: the bars do not come and go with the lines.
        Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Log->setGeometry(0, 0, 240, 160);
        platform::FollowNewestLineStart(Log);
        Page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
    }

    // Frames wider than the log, or `frame`, appended while its page is
    // away.
    void AppendWhileAway(int count, const QString &frame = {})
    {
        Page.hide();
        for (int i = 0; i < count; ++i) {
            const QString wide = QStringLiteral(":0000310101%1%2;").arg(QString(60, QLatin1Char('0'))).arg(++Frames);
            Log->appendPlainText(frame.isEmpty() ? wide : frame);
        }
        Page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Page));
        QCoreApplication::processEvents();
    }
    // The newest line is in sight from its first character on, the caret
    // at that start.
    void ExpectTheNewestLineFromItsStart()
    {
        const QTextBlock last = Log->document()->lastBlock();
        EXPECT_EQ(Log->horizontalScrollBar()->value(), Log->horizontalScrollBar()->minimum());
        EXPECT_TRUE(Log->viewport()->rect().contains(Log->cursorRect(QTextCursor(last)).center()));
        EXPECT_EQ(Log->textCursor().position(), last.position());
    }
    // A point inside the line before the newest, in sight.
    QPoint InTheLineBefore() const
    {
        return Log->cursorRect(QTextCursor(Log->document()->lastBlock().previous())).center() + QPoint(20, 0);
    }

    QWidget Page;
    QPlainTextEdit *Log = nullptr;
    int Frames = 0;
};

// Every time the log comes back into sight it shows the start of the newest
// line, however many lines came meanwhile.
TEST_F(LogMemo, ShownAgainItShowsTheStartOfTheNewestLine)
{
    AppendWhileAway(30);
    ASSERT_GT(Log->horizontalScrollBar()->maximum(), 0) << "the lines are wider than the log";
    ExpectTheNewestLineFromItsStart();
    AppendWhileAway(1);
    ExpectTheNewestLineFromItsStart();
    AppendWhileAway(20);
    ExpectTheNewestLineFromItsStart();
    EXPECT_EQ(Log->document()->blockCount(), 51);
}

// A caret the user clicked somewhere, and a selection, stay where they are
// when the log is shown again.
TEST_F(LogMemo, TheUsersCaretAndSelectionStay)
{
    AppendWhileAway(30);
    QTest::mouseClick(Log->viewport(), Qt::LeftButton, {}, InTheLineBefore());
    const int clicked = Log->textCursor().position();
    ASSERT_GT(clicked, Log->document()->lastBlock().previous().position());
    AppendWhileAway(5);
    EXPECT_EQ(Log->textCursor().position(), clicked);

    QTest::mouseDClick(Log->viewport(), Qt::LeftButton, {}, InTheLineBefore());
    const QString selected = Log->textCursor().selectedText();
    const int end = Log->textCursor().position();
    ASSERT_FALSE(selected.isEmpty());
    AppendWhileAway(5);
    EXPECT_EQ(Log->textCursor().selectedText(), selected);
    EXPECT_EQ(Log->textCursor().position(), end);

    // Dragged from the line before to past the end of a short newest line:
    // the selection ends where the log ends, and grows with the lines
    // appended there.
    AppendWhileAway(1, QStringLiteral(":00;"));
    const QTextBlock last = Log->document()->lastBlock();
    QTest::mousePress(Log->viewport(), Qt::LeftButton, {}, InTheLineBefore());
    QTest::mouseMove(Log->viewport(), Log->cursorRect(QTextCursor(last)).center() + QPoint(80, 0));
    QTest::mouseRelease(Log->viewport(), Qt::LeftButton, {}, Log->cursorRect(QTextCursor(last)).center() + QPoint(80, 0));
    ASSERT_EQ(Log->textCursor().position(), last.position() + last.length() - 1);
    const QString dragged = Log->textCursor().selectedText();
    ASSERT_TRUE(dragged.endsWith(QStringLiteral(":00;")));
    AppendWhileAway(5);
    EXPECT_TRUE(Log->textCursor().selectedText().startsWith(dragged));
}

} // namespace
