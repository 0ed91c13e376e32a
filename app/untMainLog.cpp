// The panel's event log: the page that reads it into a table, one row an
// event, and empties the table.
#include "app/untMain.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

#include "app/FormBuilder.h"
#include "texts/untEventTable.h"
#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "link/untReplyCapture.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/Exceptions.h"
#include "platform/FlagScope.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"
#include "tables/untDGridsData.h"

using namespace form;

namespace {

// Columns of the log table.
enum : int { lcNumber, lcTime, lcDate, lcEvent, lcArgument, LogColumnCount };

// Characters of an event record: seconds, minutes, hours, day, month, year,
// code and argument, a byte each.
constexpr int RecordDigits = 16;
// Event indexes are sent as four hexadecimal digits.
constexpr int MaxEvents = 0x10000;

// Between two refreshes of the table while a long log is read.
constexpr int RefreshInterval = 250;

// Holds the table's painting back for as long as it lives: every row added
// would repaint the whole table while the link waits for the next event.
struct TPaintingHeld
{
    explicit TPaintingHeld(QWidget &table)
        : Table(table)
    {
        Table.setUpdatesEnabled(false);
    }
    ~TPaintingHeld() { Table.setUpdatesEnabled(true); }
    TPaintingHeld(const TPaintingHeld &) = delete;
    TPaintingHeld &operator=(const TPaintingHeld &) = delete;

    QWidget &Table;
};

// The record's bytes must all be hexadecimal pairs; the first that is not
// (or is missing) raises the conversion error.
void CheckRecord(const QString &data)
{
    for (int p = 0; p < RecordDigits; p += 2)
        if (platform::HexByteAt(data, p) < 0)
            throw platform::InvalidInteger(QStringLiteral("0x") + data.mid(p, 2));
}

} // namespace

void TfrmMain::BuildLogPage()
{
    gbxLog = Named(new QGroupBox(QStringLiteral(" Журнал событий "), tabshtLog), "gbxLog");
    gbxLog->setGeometry(4, 1, 766, 426);
    QWidget *box = gbxLog;

    // The column headings over the grid.
    const int widths[LogColumnCount] = {40, 90, 90, 420, 60};
    const char *const names[LogColumnCount] = {"lblLogNumber", "lblLogTime", "lblLogDate", "lblLogEvent",
                                               "lblLogArgument"};
    const QString headings[LogColumnCount] = {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Дата"),
                                              QStringLiteral("Событие"), QStringLiteral("Индекс")};
    const int gridX = 16;
    int x = gridX + 2;
    for (int c = 0; c < LogColumnCount; ++c) {
        QLabel *label = MakeLabel(box, names[c], headings[c], x, 22, widths[c], 17);
        label->setAlignment(Qt::AlignCenter);
        x += widths[c] + 1;
    }

    mgdLog = Named(new TMultiGrid(box), "mgdLog");
    mgdLog->setGeometry(gridX, 40, 733, 340);
    mgdLog->SetColCount(LogColumnCount);
    mgdLog->SetFixedRows(0);
    mgdLog->SetFixedCols(0);
    mgdLog->SetRowCount(1);
    for (int c = 0; c < LogColumnCount; ++c)
        mgdLog->SetColWidths(c, widths[c]);
    mgdLog->SetOptions(goVertLine | goHorzLine);
    mgdLog->SetScrollBars(ssVertical);
    mgdLog->SetAlignmentH(mahCenter);
    mgdLog->SetAlignmentV(mavCenter);
    mgdLog->SetReadOnly(true);
    // A long log shows whole rows only: the grid is as tall as the rows that
    // fit in its room, measured with one row more than the room holds.
    {
        const int roomPixels = mgdLog->height();
        const int rowPixels = mgdLog->DefaultRowHeight() + mgdLog->GridLineWidth();
        mgdLog->SetRowCount(roomPixels / rowPixels + 1);
        mgdLog->resize(mgdLog->width(), mgdLog->WholeRowsHeight(roomPixels));
        mgdLog->SetRowCount(1);
    }

    MakeLabel(box, "lblTotalEvents", QStringLiteral("Количество событий:"), gridX, 392, 130, 17);
    sttxtTotalEvents = MakeLabel(box, "sttxtTotalEvents", QString(), gridX + 134, 392, 80, 17);

    btnReadLog = MakeButton(tabshtLog, "btnReadLog", QStringLiteral("Вычитать события из журнала"),
                            QStringLiteral("Вычитать события из журнала прибора"), 236, 436, 200, 28);
    btnReadLog->setEnabled(false);
    btnClearLogGrid = MakeButton(tabshtLog, "btnClearLogGrid", QStringLiteral("Очистить таблицу"),
                                 QStringLiteral("Очистить таблицу событий"), 444, 436, 140, 28);
    btnExportLog = MakeButton(tabshtLog, "btnExportLog", QStringLiteral("Экспорт журнала в HTML"),
                              QStringLiteral("Экспорт журнала событий в HTML"), 592, 436, 176, 28);

    BindHandler(btnReadLog, &QPushButton::clicked, &TfrmMain::btnReadLogClick);
    BindHandler(btnClearLogGrid, &QPushButton::clicked, &TfrmMain::btnClearLogGridClick);
}

void TfrmMain::btnClearLogGridClick(QObject *)
{
    mgdLog->Clear();
    mgdLog->SetRowCount(1);
    sttxtTotalEvents->setText(QString());
}

void TfrmMain::btnReadLogClick(QObject *)
{
    TOperationGuard operation(*this);
    if (frmProgress) {
        frmProgress->Mode = pmLogRead;
        frmProgress->cggProgress->SetProgress(0);
        frmProgress->Show();
    }
    // The main window is disabled behind the progress window: the table is
    // emptied as its button would.
    btnClearLogGridClick(btnClearLogGrid);

    // However the read ends, in this order: capture off, the progress window
    // closed, Loading cleared, the table painting again. Meanwhile the table
    // is shown anew now and then.
    const TPaintingHeld painting(*mgdLog);
    const platform::TFlagScope loading(Loading, true);
    TProgressCloser progress;
    Connection->Aborted = false;
    const TExchangeCapture capture(VaComPort, VaCapture);
    QElapsedTimer shown;
    shown.start();

    if (!Connection->Request(TDGridsData::Hex2(tcLogCount) + QStringLiteral("0101"), Busy) || Connection->Aborted)
        return;
    const int count = platform::StrToInt(QStringLiteral("0x") + Connection->ReplyData);
    sttxtTotalEvents->setText(QString::number(count));
    if (frmProgress)
        frmProgress->cggProgress->SetMaxValue(count);

    const int events = std::min(count, MaxEvents);
    for (int i = 0; i < events; ++i) {
        if (!Connection->Request(TDGridsData::Hex2(tcLogEvent) + platform::IntToHex(i, 4), Busy) || Connection->Aborted)
            return;
        const QString data = Connection->ReplyData;
        CheckRecord(data);
        const int code = platform::HexByteAt(data, 12);
        const int argument = platform::HexByteAt(data, 14);
        const TEventRow event = DescribeEvent(code, data.mid(12, 2), argument);

        const int row = mgdLog->RowCount() - 1;
        mgdLog->Cells(lcNumber, row)->SetText(QString::number(mgdLog->RowCount()));
        mgdLog->Cells(lcTime, row)->SetText(data.mid(4, 2) + QLatin1Char(':') + data.mid(2, 2) + QLatin1Char(':')
                                            + data.mid(0, 2));
        mgdLog->Cells(lcDate, row)->SetText(data.mid(6, 2) + QLatin1Char('.') + data.mid(8, 2)
                                            + QStringLiteral(".20") + data.mid(10, 2));
        TMultiCell *text = mgdLog->Cells(lcEvent, row);
        text->SetText(event.Text);
        text->SetFontColor(event.Color);
        mgdLog->Cells(lcArgument, row)->SetText(event.Argument);

        mgdLog->SetRowCount(row + 2);
        for (int c = 0; c < LogColumnCount; ++c)
            mgdLog->Cells(c, row + 1)->SetReadOnly(true);
        if (frmProgress)
            frmProgress->cggProgress->AddProgress(1);
        if (shown.elapsed() >= RefreshInterval) {
            mgdLog->setUpdatesEnabled(true);
            mgdLog->viewport()->repaint();
            mgdLog->setUpdatesEnabled(false);
            shown.restart();
        }
    }
    // The empty row below the last event: the table scrolls to its end.
    mgdLog->setUpdatesEnabled(true);
    mgdLog->SetRow(mgdLog->RowCount() - 1);
}
