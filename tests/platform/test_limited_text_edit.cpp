// The memo with a length limit.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/LimitedTextEdit.h"

using platform::TLimitedTextEdit;

TEST(LimitedTextEdit, KeepsTheTextWithinTheLimit)
{
    TLimitedTextEdit memo;
    // An insertion is cut at the limit and its end dropped, a full memo takes nothing, and typing
    // stops at 10 characters.
    memo.SetMaxLength(10);
    memo.insertPlainText(QStringLiteral("0123456789abc"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("0123456789")) << "the end of an insertion is dropped";

    memo.moveCursor(QTextCursor::Start);
    memo.insertPlainText(QStringLiteral("X"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("0123456789")) << "a full memo takes nothing";

    memo.setPlainText(QStringLiteral("abc"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("defghijklmn"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcdefghij"));
}

TEST(LimitedTextEdit, LineBreaksCountTwo)
{
    TLimitedTextEdit memo;
    memo.SetMaxLength(6);
    // Each line break counts two, so "ab\ncd" is 2+2+2 = 6 and the second break and "ef" are
    // dropped. TextLength counts "a\nb" as 4.
    memo.insertPlainText(QStringLiteral("ab\ncd\nef"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(memo.TextLength(), 6);
    EXPECT_EQ(TLimitedTextEdit::TextLength(QStringLiteral("a\nb")), 4);
}

TEST(LimitedTextEdit, NoLimitByDefault)
{
    // Without SetMaxLength, all 5000 characters stay.
    TLimitedTextEdit memo;
    memo.insertPlainText(QString(5000, QLatin1Char('z')));
    EXPECT_EQ(memo.toPlainText().size(), 5000);
}
