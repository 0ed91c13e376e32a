// The moment the program writes into the description after a read from the
// panel, into an HTML page's head and, through the "Дата ->" button, into
// the description: one date form and one time form everywhere, whatever the
// locale's own.
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/Cp1251.h"
#include "platform/SysUtils.h"
#include "support/DaysAround.h"
#include "ExchangeFixture.h"

namespace {

class DateForm : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // A separator of its own, as under a Russian locale.
        platform::SetDateSeparator(QLatin1Char('.'));
    }
    void TearDown() override
    {
        platform::SetDateSeparator(QChar());
        ExchangeFixture::TearDown();
    }
};

TEST_F(DateForm, ReadPageAndDateButtonShareTheForm)
{
    // The date as written, of the day the test began or, past midnight, of
    // the day it is when asked.
    const TDaysAround today;
    const auto dates = [&] {
        return today.Texts([](const QDate &day) { return day.toString(QStringLiteral("dd.MM.yyyy")); });
    };
    const auto moment = [&] {
        QStringList days;
        for (const QString &date : dates())
            days << QRegularExpression::escape(date);
        const QString sep = QRegularExpression::escape(QString(platform::TimeSeparator()));
        return QRegularExpression(QStringLiteral("^(%1) \\d{1,2}%2\\d\\d%2\\d\\d$").arg(days.join(QLatin1Char('|')), sep));
    };

    // The description's last line after a read.
    W().btnRead->click();
    ASSERT_TRUE(Ui().Messages.isEmpty()) << Shown();
    const QStringList lines = W().memDescription->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(moment().match(lines[3]).hasMatch()) << lines[3].toStdString();

    // The page's date line.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    Ui().FileAnswers.push_back(path);
    W().btnExport->click();
    ASSERT_TRUE(Ui().Messages.isEmpty()) << Shown();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList page = platform::FromCp1251(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GT(page.size(), 14);
    const QRegularExpression head(QStringLiteral("^<H3>(.*)</H3><BR>$"));
    const QRegularExpressionMatch stamp = head.match(page[14]);
    ASSERT_TRUE(stamp.hasMatch()) << page[14].toStdString();
    EXPECT_TRUE(moment().match(stamp.captured(1)).hasMatch()) << page[14].toStdString();

    // The date button.
    W().memDescription->setPlainText(QString());
    W().btnInsertDate->click();
    const QString text = W().memDescription->toPlainText();
    EXPECT_TRUE(text.endsWith(QLatin1Char(' ')) && dates().contains(text.chopped(1))) << text.toStdString();
}

} // namespace
