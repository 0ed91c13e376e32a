#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/HtmlPage.h"

using namespace platform;

TEST(HtmlPage, EscapesTheFourSpecialCharacters)
{
    EXPECT_EQ(HtmlEscape(QStringLiteral("<b>\"Шлейф\" & 1</b>")),
              QStringLiteral("&lt;b&gt;&quot;Шлейф&quot; &amp; 1&lt;/b&gt;"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("'a'")), QStringLiteral("'a'"));
}

TEST(HtmlPage, WritesWindows1251AndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    ASSERT_TRUE(SaveHtmlPage(path, QStringLiteral("Журнал")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ToCp1251(QStringLiteral("Журнал")));
    file.close();

    // A folder that does not exist: nothing is written, false returned.
    EXPECT_FALSE(SaveHtmlPage(dir.filePath(QStringLiteral("missing/page.htm")), QStringLiteral("x")));
    // A character without a byte: the old page stays as it was.
    EXPECT_THROW(SaveHtmlPage(path, QStringLiteral("\u4e00")), std::exception);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ToCp1251(QStringLiteral("Журнал")));
}
