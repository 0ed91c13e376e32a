// The HTML exports of the configuration and of the event log, through their
// buttons and menu item: the page's structure and content, escaping of the
// window's texts, and a page that cannot be written.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "texts/untMainTexts.h"
#include "app/untMain.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/Cp1251.h"
#include "platform/LimitedTextEdit.h"
#include "platform/UiHooks.h"
#include "support/FakePanel.h"
#include "support/FileSizeLimit.h"
#include "support/UiRecorder.h"
#include "tables/untDGridsData.h"
#include "FormsFixture.h"

namespace {

const QString Table = QStringLiteral("<TABLE RULES=all ALIGN=center CELLPADDING=3 CELLSPACING=0>");

class Export : public FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("page.html"));
    }

    UiRecorder &Ui() { return UiRecorder::Instance(); }

    // The page file's lines, decoded from Windows-1251.
    QStringList PageLines(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = platform::FromCp1251(file.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    // Presses the control with the file dialog answered by `path`.
    QStringList ExportThrough(const std::function<void()> &press, const QString &path)
    {
        Ui().FileAnswers.push_back(path);
        press();
        return PageLines(path);
    }

    QStringList ExportConfiguration() { return ExportThrough([this] { W().btnExport->click(); }, Path); }

    // The lines of the table under the heading <H4>title</H4>, from the
    // table's first line to its "</TABLE><BR>".
    static QStringList TableUnder(const QStringList &lines, const QString &title)
    {
        const qsizetype at = lines.indexOf(QStringLiteral("<H4>") + title + QStringLiteral("</H4>"));
        if (at < 0)
            return {};
        const qsizetype end = lines.indexOf(QStringLiteral("</TABLE><BR>"), at);
        return end < 0 ? QStringList{} : lines.mid(at + 1, end - at);
    }

    // The heading row a grid table must have: each column's share of the
    // grid's width.
    static QString HeadingRow(const TMultiGrid &grid, const std::function<QString(int)> &heading)
    {
        QString row = QStringLiteral("<TR>");
        for (int c = 0; c < grid.ColCount(); ++c)
            row += QStringLiteral("<TH WIDTH=%1%>").arg(grid.ColWidths(c) * 100 / grid.width()) + heading(c)
                   + QStringLiteral("</TH>");
        return row + QStringLiteral("</TR>");
    }

    static QString Row(const TMultiGrid &grid, int r, int columns)
    {
        QString row = QStringLiteral("<TR>");
        for (int c = 0; c < columns; ++c)
            row += QStringLiteral("<TD>") + grid.Cells(c, r)->Text().toHtmlEscaped() + QStringLiteral("</TD>");
        return row + QStringLiteral("</TR>");
    }

    QTemporaryDir Dir;
    QString Path;
};

TEST_F(Export, DefaultConfigurationPage)
{
    const QStringList lines = ExportConfiguration();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().OpenedDocuments, QStringList{Path});
    ASSERT_EQ(Ui().FileRequests.size(), 1u);
    const platform::TFileDialogRequest &request = Ui().FileRequests[0];
    EXPECT_EQ(request.Kind, platform::TFileDialogKind::Save);
    EXPECT_EQ(request.Title, QStringLiteral("Экспорт конфигурации"));
    EXPECT_EQ(request.Filter, QStringLiteral("Веб-страница (*.html)"));
    EXPECT_EQ(request.DefaultSuffix, QStringLiteral("html"));
    EXPECT_TRUE(request.FileName.isEmpty());

    // The head: the edition's title, the time, unknown versions (no
    // connection since start) and the identifier as the labels show it.
    const QString title = TfrmMain::EditionTitle();
    ASSERT_GE(lines.size(), 21);
    EXPECT_EQ(lines[0], QStringLiteral("<HTML>"));
    EXPECT_EQ(lines[2], QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" content=\"text/html; charset=windows-1251\">"));
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>Конфигурация прибора - ") + title + QStringLiteral("</TITLE>"));
    EXPECT_EQ(lines[6], QStringLiteral("TABLE { width:95%; border-width:2px; border-style:ridge; border-color }"));
    EXPECT_EQ(lines[11], QStringLiteral("<BODY>"));
    EXPECT_EQ(lines[12], QStringLiteral("<H2>Конфигурация прибора</H2>"));
    EXPECT_EQ(lines[13], QStringLiteral("<H2>") + title + QStringLiteral("</H2>"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<H3>.+ \\d+\\D\\d\\d\\D\\d\\d</H3><BR>$")).match(lines[14]).hasMatch())
        << lines[14].toStdString();
    EXPECT_EQ(lines[15], QStringLiteral("<H4>Версия аппаратного обеспечения: неизвестно</H4>"));
    EXPECT_EQ(lines[16], QStringLiteral("<H4>Версия программного обеспечения: неизвестно</H4><BR>"));
    EXPECT_EQ(lines[17], QStringLiteral("<H4>Идентификатор конфигурации</H4>"));
    EXPECT_EQ(lines[18], Table);
    EXPECT_EQ(lines[19], QStringLiteral("<TR><TD>") + W().lblConfigID_Dates->text().toHtmlEscaped() + QStringLiteral("<BR>")
                             + W().lblConfigID_FileName->text().toHtmlEscaped() + QStringLiteral("<BR>")
                             + W().lblConfigID_Text->text().toHtmlEscaped() + QStringLiteral("<BR></TD></TR>"));
    EXPECT_EQ(lines[20], QStringLiteral("</TABLE><BR>"));
    EXPECT_EQ(lines[21], QStringLiteral("<H4>Описания конфигурации нет</H4><BR>"));
    EXPECT_EQ(lines[22], QStringLiteral("<BR>"));

    // One table per exported settings grid, in Tag order, then the three
    // formula tables and the four permission tables (in both editions).
    QStringList expectedTitles;
    for (int tag : {0, 1, 2, 3, 4, 8})
        expectedTitles << GridTitles[tag];
    for (int i = 0; i < 3; ++i)
        expectedTitles << W().GridsData.Formula(i)->Title;
    for (const QString &t : PermissionTitles)
        expectedTitles << t;
    QStringList titles;
    for (qsizetype i = 23; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("<H4>")))
            titles << lines[i].mid(4, lines[i].size() - 9);
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_EQ(lines.count(Table), 1 + expectedTitles.size());

    // A settings table: headings with the widths, then every row.
    for (int tag : {0, 1, 2, 3, 4, 8}) {
        const TDGridsData *data = W().GridsData.Table(3 + tag);
        SCOPED_TRACE(data->Title.toStdString());
        const TMultiGrid &grid = *data->Grid;
        const QStringList table = TableUnder(lines, data->Title);
        ASSERT_EQ(table.size(), grid.RowCount() + 3);
        EXPECT_EQ(table[1], HeadingRow(grid, [&](int c) { return data->ColNames[c].toHtmlEscaped(); }));
        for (int r = 0; r < grid.RowCount(); ++r)
            EXPECT_EQ(table[2 + r], Row(grid, r, grid.ColCount()));
    }

    // A permission table.
    for (int tag = 0; tag < 4; ++tag) {
        const TMultiGrid &grid = *W().PermissionGrids[tag];
        const QStringList table = TableUnder(lines, PermissionTitles[tag]);
        ASSERT_EQ(table.size(), grid.RowCount() + 3);
        EXPECT_EQ(table[1], HeadingRow(grid, [tag](int c) { return PermissionColumnTitles[tag][c]; }));
    }

    // A formula table: one line a key, the tokens between blanks.
    for (int i = 0; i < 3; ++i) {
        const TFGridsData &f = *W().GridsData.Formula(i);
        const QStringList table = TableUnder(lines, f.Title);
        ASSERT_EQ(table.size(), f.Rows + 2);
        for (int r = 0; r < f.Rows; ++r) {
            QString tokens;
            for (int c = 1; c < f.Grid->ColCount() && !f.Grid->Cells(c, r)->Text().isEmpty(); ++c)
                tokens += QLatin1Char(' ') + f.Grid->Cells(c, r)->Text().toHtmlEscaped() + QLatin1Char(' ');
            EXPECT_EQ(table[1 + r], QStringLiteral("<TR><TD WIDTH=1% NOWRAP>") + f.Grid->Cells(0, r)->Text().toHtmlEscaped()
                                        + QStringLiteral("</TD><TD STYLE='text-align:left'>") + tokens
                                        + QStringLiteral("</TD></TR>"));
        }
    }

    // The footer closes the page.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[lines.size() - 3].endsWith(QStringLiteral("<BR>")));
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("</BODY>"), QStringLiteral("</HTML>")}));
}

TEST_F(Export, TextsFromTheWindowAreEscaped)
{
    // A loop named "<b>", a token with an ampersand, a description with
    // markup and quotation marks; the special keys' permission rows carry
    // quotation marks of their own ("Свет").
    W().mgdBusesSettings->Cells(8, 0)->SetText(QStringLiteral("<b>"));
    W().mgdMKFormulas->Cells(1, 0)->SetText(QStringLiteral("A&B"));
    W().memDescription->setPlainText(QStringLiteral("first <i>\n\"second\" & more\nthird\n"));
    const QStringList lines = ExportConfiguration();
    ASSERT_FALSE(lines.isEmpty());
    const QString page = lines.join(QLatin1Char('\n'));

    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<i>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD>&lt;b&gt;</TD></TR>")));
    EXPECT_TRUE(page.contains(QStringLiteral(" A&amp;B ")));
    EXPECT_TRUE(page.contains(QStringLiteral("<TD>&quot;Свет&quot;</TD>")));

    // The description: three lines in one cell.
    const QStringList description = TableUnder(lines, QStringLiteral("Описание конфигурации"));
    EXPECT_EQ(description, (QStringList{Table,
                                        QStringLiteral("<TR><TD>first &lt;i&gt;<BR>&quot;second&quot; &amp; more<BR>third<BR></TD></TR>"),
                                        QStringLiteral("</TABLE><BR>")}));
}

TEST_F(Export, MenuItemExportsAndTheWriteLockStopsBoth)
{
    const QStringList lines = ExportThrough([this] { W().mnuConfig_Export->trigger(); }, Path);
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(Ui().OpenedDocuments, QStringList{Path});

    // Formulas with errors lock the export.
    Ui().Reset();
    W().SetWriteLocked(true);
    const QString locked = Dir.filePath(QStringLiteral("locked.html"));
    Ui().FileAnswers.push_back(locked);
    W().btnExport->click();
    W().mnuConfig_Export->trigger();
    EXPECT_TRUE(Ui().FileRequests.empty());
    EXPECT_FALSE(QFile::exists(locked));
}

TEST_F(Export, CancelledOrUnwritablePageIsNotOpened)
{
    // The file dialog cancelled: nothing at all.
    W().btnExport->click();
    EXPECT_EQ(Ui().FileRequests.size(), 1u);
    EXPECT_TRUE(Ui().OpenedDocuments.isEmpty());
    EXPECT_TRUE(Ui().Messages.isEmpty());

    // A file under a plain file cannot be created: reported, not opened.
    Ui().Reset();
    const QString blocker = Dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString unwritable = blocker + QStringLiteral("/page.html");
    Ui().FileAnswers.push_back(unwritable);
    W().btnExport->click();
    EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Не возможно сохранить файл.")});
    EXPECT_EQ(Ui().Flashes, 1);
    EXPECT_TRUE(Ui().OpenedDocuments.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(Export, EventLogPageOfAReadLog)
{
    ASSERT_NE(W().btnExportLog, nullptr);
    FakePanel panel;
    ASSERT_TRUE(panel.IsValid());
    W().Connection->Open(panel.PortName(), 38400);
    ASSERT_TRUE(W().Connection->IsOpen);
    panel.SetRecordSize(tcLogCount, 1);
    panel.SetRecord(tcLogCount, 1, QByteArray::fromHex("03"));
    panel.SetRecordSize(tcLogEvent, 8);
    // Seconds, minutes, hours, day, month, year, code, argument.
    panel.SetRecord(tcLogEvent, 0, QByteArray::fromHex("0905143112081700"));   // alarm in loop 1
    panel.SetRecord(tcLogEvent, 1, QByteArray::fromHex("0000000101092700"));   // passing on "Пожар"
    panel.SetRecord(tcLogEvent, 2, QByteArray::fromHex("0000000101090700"));   // key "Свет"
    W().btnReadLog->setEnabled(true);   // enabled while connected
    W().btnReadLog->click();
    ASSERT_EQ(W().mgdLog->RowCount(), 4);

    const QString path = Dir.filePath(QStringLiteral("log.html"));
    const QStringList lines = ExportThrough([this] { W().btnExportLog->click(); }, path);
    EXPECT_TRUE(Ui().Messages.isEmpty());
    EXPECT_EQ(Ui().OpenedDocuments, QStringList{path});
    ASSERT_EQ(Ui().FileRequests.size(), 1u);
    EXPECT_EQ(Ui().FileRequests[0].Title, QStringLiteral("Экспорт журнала событий"));
    EXPECT_EQ(Ui().FileRequests[0].Filter, QStringLiteral("Веб-страница (*.html)"));
    EXPECT_EQ(Ui().FileRequests[0].DefaultSuffix, QStringLiteral("html"));

    // The same head as the configuration page, then the count and the
    // table of the events read, without the empty row below them.
    ASSERT_GE(lines.size(), 29);
    EXPECT_EQ(lines[3], QStringLiteral("<TITLE>Конфигурация прибора - ") + TfrmMain::EditionTitle() + QStringLiteral("</TITLE>"));
    EXPECT_EQ(lines[12], QStringLiteral("<H2>Конфигурация прибора</H2>"));
    EXPECT_EQ(lines[17], QStringLiteral("<H4>Идентификатор конфигурации</H4>"));
    const QStringList expected{
        QStringLiteral("<H4>Количество событий: 3</H4><BR>"),
        Table,
        QStringLiteral("<TR><TH>№</TH><TH>Время</TH><TH>Дата</TH><TH>Событие</TH><TH>Номер</TH>"),
        QStringLiteral("</TR>"),
        QStringLiteral("<TR><TD>1</TD><TD>14:05:09</TD><TD>31.12.2008</TD><TD>Тревога в шлейфе</TD><TD>ШС 1</TD></TR>"),
        QStringLiteral("<TR><TD>2</TD><TD>00:00:00</TD><TD>01.01.2009</TD><TD>Передача &quot;Пожар&quot;</TD><TD></TD></TR>"),
        QStringLiteral("<TR><TD>3</TD><TD>00:00:00</TD><TD>01.01.2009</TD><TD>Настройка ключа</TD><TD>&quot;Свет&quot;</TD></TR>"),
        QStringLiteral("</TABLE><BR><BR>"),
    };
    EXPECT_EQ(lines.mid(21, expected.size()), expected);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("</BODY>"), QStringLiteral("</HTML>")}));

    // A table just cleared exports its heading row only.
    W().btnClearLogGrid->click();
    const QString cleared = Dir.filePath(QStringLiteral("cleared.html"));
    const QStringList empty = ExportThrough([this] { W().btnExportLog->click(); }, cleared);
    ASSERT_GE(empty.size(), 27);
    EXPECT_EQ(empty[21], QStringLiteral("<H4>Количество событий: </H4><BR>"));
    EXPECT_EQ(empty[24], QStringLiteral("</TR>"));
    EXPECT_EQ(empty[25], QStringLiteral("</TABLE><BR><BR>"));
}

// A page that a full disk cuts, early or only in its last bytes, does not
// replace the old file and is not opened.
TEST_F(Export, PagesOnAFullDiskKeepTheOldFile)
{
    ASSERT_NE(W().btnExportLog, nullptr);
    struct Page { const char *what; QPushButton *button; };
    const Page pages[] = {{"configuration", W().btnExport}, {"event log", W().btnExportLog}};
    for (const Page &page : pages) {
        SCOPED_TRACE(page.what);
        Ui().Reset();
        ExportThrough([&page] { page.button->click(); }, Path);
        ASSERT_TRUE(Ui().Messages.isEmpty());
        const qsizetype size = QFileInfo(Path).size();
        ASSERT_GT(size, 1000);
        {
            QFile old(Path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the old page");
        }
        for (const qsizetype limit : {std::min<qsizetype>(2000, size / 2), size - 8}) {
            SCOPED_TRACE(limit);
            Ui().Reset();
            Ui().FileAnswers.push_back(Path);
            {
                const TFileSizeLimit full(static_cast<rlim_t>(limit));
                ASSERT_TRUE(full.Active());
                page.button->click();
            }
            EXPECT_EQ(Ui().Messages, QStringList{QStringLiteral("Не возможно сохранить файл.")});
            EXPECT_TRUE(Ui().OpenedDocuments.isEmpty());
            QFile file(Path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("the old page"));
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")})
                << "no temporary file left behind";
        }
    }
}

} // namespace
