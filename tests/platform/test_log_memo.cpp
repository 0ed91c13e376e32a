// The frame logs: lines appended while the user reads or selects in them.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "platform/LogMemo.h"

using platform::AppendLogLine;

// The caret follows the newest line at its start until the user puts it
// elsewhere or selects; then a frame arriving leaves it, and the selection,
// as they are.
TEST(LogMemo, TheCaretFollowsTheNewestLineUntilTheUserPutsItElsewhere)
{
    QPlainTextEdit log;
    log.setReadOnly(true);
    log.setLineWrapMode(QPlainTextEdit::NoWrap);
    log.resize(240, 160);
    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    for (int i = 0; i < 3; ++i)
        AppendLogLine(&log, QStringLiteral(":00000800010%1;").arg(i));
    EXPECT_EQ(log.toPlainText(), QStringLiteral(":000008000100;\n:000008000101;\n:000008000102;"));
    EXPECT_EQ(log.textCursor().position(), log.document()->lastBlock().position());

    // A click into the first line.
    const QPoint first = log.cursorRect(QTextCursor(log.document()->firstBlock())).center() + QPoint(20, 0);
    QTest::mouseClick(log.viewport(), Qt::LeftButton, {}, first);
    const int clicked = log.textCursor().position();
    ASSERT_GT(clicked, 0);
    ASSERT_LT(clicked, log.document()->firstBlock().length());
    AppendLogLine(&log, QStringLiteral(":000008000103;"));
    EXPECT_EQ(log.textCursor().position(), clicked);

    // A word of the newest line selected with a double click.
    const QPoint last = log.cursorRect(QTextCursor(log.document()->lastBlock())).center() + QPoint(20, 0);
    QTest::mouseDClick(log.viewport(), Qt::LeftButton, {}, last);
    const QString selected = log.textCursor().selectedText();
    ASSERT_FALSE(selected.isEmpty());
    AppendLogLine(&log, QStringLiteral(":000008000104;"));
    EXPECT_EQ(log.textCursor().selectedText(), selected);
    EXPECT_EQ(log.document()->blockCount(), 5);
}
