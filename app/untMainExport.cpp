// The configuration, and separately the event log table, as HTML pages for
// the browser. The pages are written from what the window shows (cell texts,
// labels, the description), never from the panel. Every text taken from the
// window is escaped, so a loop named "<b>" reads "<b>" in the browser.
#include "app/untMain.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "texts/untMainTexts.h"
#include "dialogs/untAbout.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/GuardedApplication.h"
#include "platform/HtmlPage.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SysUtils.h"
#include "platform/UiHooks.h"
#include "tables/untDGridsData.h"

namespace {

const QString TableStart = QStringLiteral("<TABLE RULES=all ALIGN=center CELLPADDING=3 CELLSPACING=0>");
const QString PageFilter = QStringLiteral("Веб-страница (*.html)");
const QString PageSuffix = QStringLiteral("html");
const QString SaveFailedText = QStringLiteral("Не возможно сохранить файл");

// The event log grid's columns.
constexpr int LogColumns = 5;

QString Esc(const QString &text)
{
    return platform::HtmlEscape(text);
}

// A page under construction: pieces are appended, a line break ends a line.
class TPageWriter
{
public:
    TPageWriter &operator<<(const QString &text)
    {
        FText += text;
        return *this;
    }
    TPageWriter &operator<<(int value)
    {
        FText += QString::number(value);
        return *this;
    }
    void Line(const QString &text = QString())
    {
        FText += text;
        FText += QStringLiteral("\r\n");
    }
    const QString &Text() const { return FText; }

private:
    QString FText;
};

QString LabelText(const QLabel *label)
{
    return label ? label->text() : QString();
}

QString VersionText(const QLabel *label)
{
    const QString text = LabelText(label);
    return text.isEmpty() ? QStringLiteral("неизвестно") : text;
}

// The part every page begins with: the style, the edition, the time of the
// export, the panel's versions and the configuration identifier.
void WriteHead(TPageWriter &page, const TfrmMain &w, const QDateTime &now)
{
    const QString title = Esc(platform::TApplication::Instance().Title);
    page.Line(QStringLiteral("<HTML>"));
    page.Line(QStringLiteral("<HEAD>"));
    page.Line(QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" content=\"text/html; charset=windows-1251\">"));
    page.Line(QStringLiteral("<TITLE>Конфигурация прибора - ") + title + QStringLiteral("</TITLE>"));
    page.Line(QStringLiteral("</HEAD>"));
    page.Line(QStringLiteral("<STYLE>"));
    page.Line(QStringLiteral("TABLE { width:95%; border-width:2px; border-style:ridge; border-color }"));
    page.Line(QStringLiteral("TR { FONT-SIZE: 8pt; color: #000000; font-family: Verdana, Arial, Helvetica, sans-serif }"));
    page.Line(QStringLiteral("TD { FONT-SIZE: 8pt; color: #000000; font-family: Verdana, Arial, Helvetica, sans-serif; "
                             "text-align:center; vertical-align: middle }"));
    page.Line(QStringLiteral("BODY { bgcolor: #FFFFFF; FONT-SIZE: 8pt; color: #000000; text-align:center; "
                             "font-family: Verdana, Arial, Helvetica, sans-serif; leftMargin=0; topMargin=0; "
                             "marginheight=\"0\"; marginwidth=\"0\"}"));
    page.Line(QStringLiteral("</STYLE>"));
    page.Line(QStringLiteral("<BODY>"));
    page.Line(QStringLiteral("<H2>Конфигурация прибора</H2>"));
    page.Line(QStringLiteral("<H2>") + title + QStringLiteral("</H2>"));
    page.Line(QStringLiteral("<H3>") + Esc(platform::DateAndTimeToStr(platform::FromQDateTime(now)))
              + QStringLiteral("</H3><BR>"));
    page.Line(QStringLiteral("<H4>Версия аппаратного обеспечения: ") + Esc(VersionText(w.sttxtHardwareVersion))
              + QStringLiteral("</H4>"));
    page.Line(QStringLiteral("<H4>Версия программного обеспечения: ") + Esc(VersionText(w.sttxtSoftwareVersion))
              + QStringLiteral("</H4><BR>"));
    page.Line(QStringLiteral("<H4>Идентификатор конфигурации</H4>"));
    page.Line(TableStart);
    page.Line(QStringLiteral("<TR><TD>") + Esc(LabelText(w.lblConfigID_Dates)) + QStringLiteral("<BR>")
              + Esc(LabelText(w.lblConfigID_FileName)) + QStringLiteral("<BR>") + Esc(LabelText(w.lblConfigID_Text))
              + QStringLiteral("<BR>") + QStringLiteral("</TD></TR>"));
    page.Line(QStringLiteral("</TABLE><BR>"));
}

// The maker's name and links, then the end of the page.
void WriteFooter(TPageWriter &page)
{
    page.Line(Esc(TMakerInfo::Name) + QStringLiteral("<BR>"));
    page.Line(QStringLiteral("<A HREF=\"") + Esc(TMakerInfo::WebLink) + QStringLiteral("\">") + Esc(TMakerInfo::WebSite)
              + QStringLiteral("</A><BR>"));
    page.Line(QStringLiteral("<A HREF=\"mailto:") + Esc(TMakerInfo::Email) + QStringLiteral("\">")
              + Esc(TMakerInfo::Email) + QStringLiteral("</A><BR>"));
    page.Line(QStringLiteral("</BODY>"));
    page.Line(QStringLiteral("</HTML>"));
}

QString CellText(const TMultiGrid &grid, int col, int row)
{
    const TMultiCell *cell = grid.Cells(col, row);
    return cell ? cell->Text() : QString();
}

// One grid as a table: headings with the columns' shares of the grid's
// width, then every row's cell texts.
void WriteGridTable(TPageWriter &page, const TMultiGrid &grid, const QString &title,
                    const std::function<QString(int)> &heading)
{
    page.Line(QStringLiteral("<H4>") + Esc(title) + QStringLiteral("</H4>"));
    page.Line(TableStart);
    const int width = grid.width();
    page << QStringLiteral("<TR>");
    for (int c = 0; c < grid.ColCount(); ++c) {
        const int share = width > 0 ? grid.ColWidths(c) * 100 / width : 0;
        page << QStringLiteral("<TH WIDTH=") << share << QStringLiteral("%>") << Esc(heading(c))
             << QStringLiteral("</TH>");
    }
    page.Line(QStringLiteral("</TR>"));
    for (int r = 0; r < grid.RowCount(); ++r) {
        page << QStringLiteral("<TR>");
        for (int c = 0; c < grid.ColCount(); ++c)
            page << QStringLiteral("<TD>") << Esc(CellText(grid, c, r)) << QStringLiteral("</TD>");
        page.Line(QStringLiteral("</TR>"));
    }
    page.Line(QStringLiteral("</TABLE><BR>"));
}

// One formula grid: each row's key, then its tokens as the row shows them.
void WriteFormulaTable(TPageWriter &page, const TFGridsData &formulas)
{
    page.Line(QStringLiteral("<H4>") + Esc(formulas.Title) + QStringLiteral("</H4>"));
    page.Line(TableStart);
    const TMultiGrid *grid = formulas.Grid;
    const int rows = grid ? std::min(formulas.Rows, grid->RowCount()) : 0;
    for (int r = 0; r < rows; ++r) {
        page << QStringLiteral("<TR>") << QStringLiteral("<TD WIDTH=1% NOWRAP>") << Esc(CellText(*grid, 0, r))
             << QStringLiteral("</TD>") << QStringLiteral("<TD STYLE='text-align:left'>");
        for (int c = 1; c < grid->ColCount(); ++c) {
            const QString token = CellText(*grid, c, r);
            if (token.isEmpty())
                break;
            page << QStringLiteral(" ") << Esc(token) << QStringLiteral(" ");
        }
        page.Line(QStringLiteral("</TD></TR>"));
    }
    page.Line(QStringLiteral("</TABLE><BR>"));
}

// The description's lines as the memo holds them (a final line break opens
// no further line).
QStringList DescriptionLines(const QString &text)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = body.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Asks for the page's file; empty when the user cancelled.
QString ChoosePageFile(QWidget *parent, const QString &title)
{
    platform::TFileDialogRequest request;
    request.Kind = platform::TFileDialogKind::Save;
    request.Title = title;
    request.Filter = PageFilter;
    request.DefaultSuffix = PageSuffix;
    request.FileName = QString();
    return platform::ChooseFile(parent, request);
}

// Writes the page whole and opens it in the browser; a page that could not
// be written is reported and not opened.
void SaveAndOpen(const QString &path, const QString &page)
{
    if (!platform::SaveHtmlPage(path, page)) {
        platform::ShowError(SaveFailedText);
        return;
    }
    platform::OpenDocument(path);
}

} // namespace

QString TfrmMain::ConfigurationPage(const QDateTime &now) const
{
    TPageWriter page;
    WriteHead(page, *this, now);

    // The description.
    const QString description = memDescription ? memDescription->toPlainText() : QString();
    if (!description.isEmpty()) {
        page.Line(QStringLiteral("<H4>Описание конфигурации</H4>"));
        page.Line(TableStart);
        page << QStringLiteral("<TR><TD>");
        for (const QString &line : DescriptionLines(description))
            page << Esc(line) << QStringLiteral("<BR>");
        page.Line(QStringLiteral("</TD></TR>"));
        page.Line(QStringLiteral("</TABLE><BR>"));
    } else {
        page.Line(QStringLiteral("<H4>Описания конфигурации нет</H4><BR>"));
    }
    page.Line(QStringLiteral("<BR>"));

    // The settings grids that belong to the report, by Tag.
    for (int tag = 0; tag < GridTitleCount; ++tag) {
        const TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
        if (!table || !table->Exported || !table->Grid)
            continue;
        WriteGridTable(page, *table->Grid, table->Title, [table](int c) {
            return c < table->ColNames.size() ? table->ColNames[c] : QString();
        });
    }
    page.Line(QStringLiteral("<BR>"));

    // The formulas: main keys, logic keys, special keys.
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i)
        if (const TFGridsData *formulas = GridsData.Formula(i))
            WriteFormulaTable(page, *formulas);
    page.Line(QStringLiteral("<BR>"));

    // The permissions, in both editions.
    for (int tag = 0; tag < PermissionTitleCount; ++tag) {
        const TMultiGrid *grid = PermissionGrids[tag];
        if (!grid)
            continue;
        WriteGridTable(page, *grid, PermissionTitles[tag], [tag](int c) {
            return c < TitleColumnCount ? PermissionColumnTitles[tag][c] : QString();
        });
    }
    page.Line(QStringLiteral("<BR>"));

    WriteFooter(page);
    return page.Text();
}

QString TfrmMain::LogPage(const QDateTime &now) const
{
    TPageWriter page;
    WriteHead(page, *this, now);
    page.Line(QStringLiteral("<H4>Количество событий: ") + Esc(LabelText(sttxtTotalEvents))
              + QStringLiteral("</H4><BR>"));
    page.Line(TableStart);
    page << QStringLiteral("<TR>");
    page.Line(QStringLiteral("<TH>№</TH><TH>Время</TH><TH>Дата</TH><TH>Событие</TH><TH>Номер</TH>"));
    page.Line(QStringLiteral("</TR>"));
    // Every row but the last, the empty one below the last event.
    if (mgdLog) {
        const int columns = std::min(LogColumns, mgdLog->ColCount());
        for (int r = 0; r + 1 < mgdLog->RowCount(); ++r) {
            page << QStringLiteral("<TR>");
            for (int c = 0; c < columns; ++c)
                page << QStringLiteral("<TD>") << Esc(CellText(*mgdLog, c, r)) << QStringLiteral("</TD>");
            page.Line(QStringLiteral("</TR>"));
        }
    }
    page.Line(QStringLiteral("</TABLE><BR><BR>"));
    WriteFooter(page);
    return page.Text();
}

void TfrmMain::btnExportClick(QObject *)
{
    // Formulas with errors or unapplied edits are not exported.
    if (WriteLocked)
        return;
    const QString path = ChoosePageFile(this, QStringLiteral("Экспорт конфигурации"));
    if (path.isEmpty())
        return;
    SaveAndOpen(path, ConfigurationPage(QDateTime::currentDateTime()));
}

void TfrmMain::btnExportLogClick(QObject *)
{
    const QString path = ChoosePageFile(this, QStringLiteral("Экспорт журнала событий"));
    if (path.isEmpty())
        return;
    SaveAndOpen(path, LogPage(QDateTime::currentDateTime()));
}

void TfrmMain::BindExportControls()
{
    if (btnExport)
        BindHandler(btnExport, &QPushButton::clicked, &TfrmMain::btnExportClick);
    if (mnuConfig_Export)
        BindHandler(mnuConfig_Export, &QAction::triggered, &TfrmMain::btnExportClick);
    // The log page's button comes with the log page.
    if (btnExportLog)
        BindHandler(btnExportLog, &QPushButton::clicked, &TfrmMain::btnExportLogClick);
}
