// The live monitor of loop currents, loop states and key states: a cycle of
// six reads every 100 ms while it runs, with every other page and the main
// menu disabled meanwhile.
#include "app/untMain.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <vector>

#include "app/FormBuilder.h"
#include "texts/untMainTexts.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/Tag.h"
#include "platform/VaComm.h"
#include "tables/untDGridsData.h"

using namespace form;

namespace {

// Loops of the panel, one row each in the loop grid. The logic-key grid also takes this count for
// its rows, which are records 15 to 26.
constexpr int MonLoopCount = 12;
// Keys in reply order: the twelve main keys (indexes 0 to 11), the fault key, the fire key and
// twelve logic keys (14 to 25), 26 in all. Key k is panel record k + 1.
constexpr int MonKeyCount = 26;
// Indexes of the two single keys and of the first logic key in that order; keyCell and the grids'
// record lists both rest on them.
constexpr int FaultKey = 12;
constexpr int FireKey = 13;
constexpr int FirstLogicKey = 14;

// Tags of the monitor grids.
enum : int { gtDevBuses = 10, gtDevMainKeys, gtDevLogicKeys, gtDevFaultKey, gtDevFireKey };

// Column-0 tag of a switched-on loop, and of one switched off.
constexpr int BusOn = 128;
// Only BusOn is tested when a column-0 cell is painted, so any other tag, this one included,
// paints the loop title gray. Bit 7 of a loop's enable byte chooses between the two.
constexpr int BusOff = 64;

// One panel unit of loop current in mA.
constexpr double CurrentUnit = 0.12195;

// A state's text and a pointer to one of the platform's colors. The tables below are indexed by
// the state value the panel sends.
struct TStateLook
{
    const char16_t *Text;
    const QColor *Color;
};

// Used for a loop whose type bits 0x30 are not all clear. A type byte 0x10 with state 4 gives the
// tag 1604, and 1604 % 100 picks "Пожар" in red.
const TStateLook FireStates[] = {
    {u"Норма", &platform::clGreen}, {u"КЗ", &platform::clTeal}, {u"Обрыв", &platform::clPurple},
    {u"Внимание", &platform::clOlive}, {u"Пожар", &platform::clRed},
};
// Used for a loop whose type bits 0x30 are clear: state 3 gives the tag 3 and "L1" in green.
const TStateLook LogicStates[] = {
    {u"L2", &platform::clGreen}, {u"КЗ", &platform::clTeal}, {u"Обрыв", &platform::clPurple},
    {u"L1", &platform::clGreen}, {u"L3", &platform::clGreen}, {u"L4", &platform::clGreen},
    {u"L5", &platform::clGreen},
};
// By the low three bits of a key's state byte (bit 3, disconnected, does not
// change the text).
const TStateLook KeyStates[] = {
    {u"Выключен", &platform::clGray}, {u"Включен", &platform::clBlue},
    {u"Выкл, КЗ", &platform::clTeal}, {u"Вкл, КЗ", &platform::clTeal},
    {u"Выкл, Обр", &platform::clPurple}, {u"Вкл, Обр", &platform::clPurple},
    {u"Выкл, Обр/КЗ", &platform::clMaroon}, {u"Вкл, Обр/КЗ", &platform::clMaroon},
};

// Every cell is painted anew every cycle: a cell whose look stays is left
// alone, so that a steady panel costs no drawing.
void SetLook(TMultiCell *cell, const QString &text, const QColor &color)
{
    if (cell->Text() != text)
        cell->SetText(text);
    if (cell->FontColor() != color)
        cell->SetFontColor(color);
}

// Column-0 cells keep the titles set once in SetupMonitorGrids; only their color follows the tag.
void SetColor(TMultiCell *cell, const QColor &color)
{
    if (cell->FontColor() != color)
        cell->SetFontColor(color);
}

template <std::size_t N>
void Paint(TMultiCell *cell, const TStateLook (&table)[N], int index)
{
    if (index >= 0 && index < static_cast<int>(N))
        SetLook(cell, QString::fromUtf16(table[index].Text), *table[index].Color);
    else
        SetLook(cell, QStringLiteral("??"), platform::clWindowText);
}

// Pads to two digits for the row titles: 3 gives "03", 12 stays "12".
QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// A current in panel units as mA, cut (not rounded) after the first digit
// behind the decimal separator.
QString CurrentText(int value)
{
    // For 100 units: 100 × 0.12195 is about 12.195, cut at the separator plus one digit to "12.1".
    QString text = platform::FloatToStr(value * CurrentUnit);
    const qsizetype point = text.indexOf(platform::DecimalSeparator());
    // A text without the separator is left whole.
    if (point >= 0)
        text.truncate(point + 2);
    return text;
}

// The bytes of a reply's data, `count` of them; a pair that is missing or
// is not two hexadecimal digits raises the conversion error and nothing is
// taken.
std::vector<int> ReplyBytes(const QString &data, int count)
{
    std::vector<int> bytes(count);
    for (int j = 0; j < count; ++j) {
        // Byte j is the pair at characters 2j and 2j + 1, so twelve bytes need 24 characters.
        const int byte = platform::HexByteAt(data, 2 * j);
        if (byte < 0)
            throw platform::InvalidInteger(QStringLiteral("0x") + data.mid(2 * j, 2));
        bytes[j] = byte;
    }
    return bytes;
}

// The pictures of the start and pause buttons.
QPixmap StartPicture()
{
    // A 24 × 24 transparent picture with a green triangle pointing right.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(platform::clGreen.darker(130), 1));
    painter.setBrush(platform::clGreen);
    const QPointF triangle[] = {{6, 3}, {21, 12}, {6, 21}};
    painter.drawPolygon(triangle, 3);
    return picture;
}

QPixmap PausePicture()
{
    // Two blue bars on a transparent 24 × 24 picture.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(platform::clNavy, 1));
    painter.setBrush(platform::clBlue);
    painter.drawRect(5, 4, 5, 16);
    painter.drawRect(14, 4, 5, 16);
    return picture;
}

// Changes only the WindowText role of the widget's own palette; lblMonitor turns red this way
// while the monitor runs.
void SetTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

TMultiGrid *MonitorGrid(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *grid = Named(new TMultiGrid(parent), name);
    grid->setGeometry(x, y, w, h);
    return grid;
}

} // namespace

void TfrmMain::BuildMonitorPage()
{
    gbxDeveloper = Named(new QGroupBox(QStringLiteral(" Монитор состояния "), tabshtMonitor), "gbxDeveloper");
    gbxDeveloper->setGeometry(4, 1, 765, 465);
    QWidget *box = gbxDeveloper;

    // The fault and fire keys have one-row grids of their own below the main and logic key grids.
    mgdDevBuses = MonitorGrid(box, "mgdDevBuses", 18, 46, 277, 316);
    mgdDevMainKeys = MonitorGrid(box, "mgdDevMainKeys", 338, 46, 186, 316);
    mgdDevLogicKeys = MonitorGrid(box, "mgdDevLogicKeys", 557, 46, 186, 316);
    mgdDevFaultKey = MonitorGrid(box, "mgdDevFaultKey", 338, 384, 186, 30);
    mgdDevFireKey = MonitorGrid(box, "mgdDevFireKey", 557, 384, 186, 30);

    // Headings over the state and current columns; the title columns have none.
    struct THeading { const char *name; int x; int w; };
    const THeading headings[] = {{"lblMonBusState", 110, 92}, {"lblMonBusCurrent", 202, 93},
                                 {"lblMonMainKeyState", 430, 93}, {"lblMonLogicKeyState", 649, 93}};
    const QString texts[] = {QStringLiteral("Состояние"), QStringLiteral("Ток, мА"), QStringLiteral("Состояние"),
                             QStringLiteral("Состояние")};
    for (int i = 0; i < 4; ++i) {
        QLabel *label = MakeLabel(box, headings[i].name, texts[i], headings[i].x, 26, headings[i].w, 17);
        label->setAlignment(Qt::AlignCenter);
    }

    btn_Mon_StartStop = MakeButton(box, "btn_Mon_StartStop", QStringLiteral("Запустить"),
                                   QStringLiteral("Запустить или остановить мониторинг"), 172, 384, 123, 30);
    btn_Mon_StartStop->setEnabled(false);

    // The start and pause pictures share one spot. StartMonitor and StopMonitor show one and hide
    // the other.
    img_Mon_Start = Named(new QLabel(box), "img_Mon_Start");
    img_Mon_Start->setGeometry(130, 387, 24, 24);
    img_Mon_Start->setPixmap(StartPicture());
    img_Mon_Pause = Named(new QLabel(box), "img_Mon_Pause");
    img_Mon_Pause->setGeometry(130, 388, 24, 24);
    img_Mon_Pause->setPixmap(PausePicture());
    img_Mon_Pause->hide();
    // Three LEDs at one spot: gray while stopped, green while running, orange while a cycle reads.
    // The start, stop and timer code keep one of them shown at a time.
    img_Mon_VOff = MakePicture(box, "img_Mon_VOff", QStringLiteral(":/images/emu_led_gray.png"), 42, 374, 48);
    img_Mon_VOn = MakePicture(box, "img_Mon_VOn", QStringLiteral(":/images/emu_led_green.png"), 42, 374, 48);
    img_Mon_VOn->hide();
    img_Mon_VRead = MakePicture(box, "img_Mon_VRead", QStringLiteral(":/images/emu_led_orange.png"), 42, 374, 48);
    img_Mon_VRead->hide();

    // Window text color while stopped; StartMonitor turns it red.
    lblMonitor = Named(new QLabel(QStringLiteral("Внимание: Во время мониторинга другие функции программы не доступны"),
                                  box),
                       "lblMonitor");
    lblMonitor->move(173, 435);
    lblMonitor->adjustSize();
    SetTextColor(lblMonitor, platform::clWindowText);

    BindHandler(btn_Mon_StartStop, &QPushButton::clicked, &TfrmMain::btn_Mon_StartStopClick);
    // Each tick runs tmrMonitorTimer inside platform::Guarded, so a conversion error the cycle
    // rethrows goes through it and not straight out of the timer's signal.
    connect(tmrMonitor, &QTimer::timeout, this, [this] { platform::Guarded([this] { tmrMonitorTimer(); }); });
}

void TfrmMain::SetupMonitorGrids()
{
    // One monitor grid. Its records are the panel record numbers, one per row, and its codes
    // become each column's tag. A column's tag is the table code the cycle later reads with.
    struct TGridDef
    {
        TMultiGrid *grid;
        int tag;
        int cols;
        std::vector<int> records;
        std::vector<int> codes;
    };
    auto range = [](int first, int count) {
        std::vector<int> records(count);
        for (int i = 0; i < count; ++i)
            records[i] = first + i;
        return records;
    };
    // Column 0 of a key grid gets tag 0 and column 1 the key table's code; the cycle reads the key
    // states with column 1's tag.
    const std::vector<int> keyCodes{0, DevKeysTableCode};
    // Records follow key order plus one: main keys 1 to 12, fault key 13, fire key 14, logic keys
    // 15 to 26. The loop grid takes records 1 to 12 and its first three table codes.
    const TGridDef grids[] = {
        {mgdDevBuses, gtDevBuses, 3, range(1, MonLoopCount),
         std::vector<int>(DevBusesTableCodes.begin(), DevBusesTableCodes.end())},
        {mgdDevMainKeys, gtDevMainKeys, 2, range(1, 12), keyCodes},
        {mgdDevLogicKeys, gtDevLogicKeys, 2, range(FirstLogicKey + 1, MonLoopCount), keyCodes},
        {mgdDevFaultKey, gtDevFaultKey, 2, range(FaultKey + 1, 1), keyCodes},
        {mgdDevFireKey, gtDevFireKey, 2, range(FireKey + 1, 1), keyCodes},
    };

    for (const TGridDef &def : grids) {
        TMultiGrid *grid = def.grid;
        const int rows = static_cast<int>(def.records.size());
        // The tag, 10 to 14, is set both as the widget's platform tag and as the grid's own.
        platform::SetTag(grid, def.tag);
        grid->SetTag(def.tag);
        grid->SetColCount(def.cols);
        grid->SetFixedRows(0);
        grid->SetRowCount(rows);
        // The fixed first column holds the row titles.
        grid->SetFixedCols(1);
        grid->SetDefaultColWidth(90);
        grid->SetDefaultRowHeight(25);
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
        grid->SetScrollBars(ssNone);
        grid->SetAlignmentH(mahCenter);
        grid->SetAlignmentV(mavCenter);
        grid->SetReadOnly(true);
        grid->SetHideSelection(true);
        grid->SetHideFocus(true);
        grid->setFocusPolicy(Qt::NoFocus);

        // The loop grid paints through the loop handler and the four key grids through the key
        // handler; both are reached when the cycle sets cell tags.
        if (def.grid == mgdDevBuses)
            grid->OnCellsTagChange = [this](QObject *sender, TMultiCell *cell, int col, int row, int value) {
                mgdDevBusesCellsTagChange(sender, cell, col, row, value);
            };
        else
            grid->OnCellsTagChange = [this](QObject *sender, TMultiCell *cell, int col, int row, int value) {
                mgdDevMainKeysCellsTagChange(sender, cell, col, row, value);
            };

        // One empty name for each column, handed to TDGridsData.
        QStringList colNames;
        for (int c = 0; c < def.cols; ++c) {
            grid->Column(c)->SetTag(def.codes[c]);
            colNames << QString();
        }
        for (int r = 0; r < rows; ++r) {
            QString title;
            switch (def.tag) {
            case gtDevBuses: title = QStringLiteral("Шлейф ") + TwoDigits(r + 1); break;
            case gtDevMainKeys:
                // Main-key rows 0, 1 and 11 have names of their own. The rest are numbered from 1,
                // so row 2 is "Ключ 03".
                title = r == 0    ? QStringLiteral("Свет")
                        : r == 1  ? QStringLiteral("Звук")
                        : r == 11 ? QStringLiteral("ППИ")
                                  : QStringLiteral("Ключ ") + TwoDigits(r + 1);
                break;
            case gtDevLogicKeys: title = QStringLiteral("Лог. ключ ") + TwoDigits(r + 1); break;
            case gtDevFaultKey: title = QStringLiteral("Неисправность"); break;
            default: title = QStringLiteral("Пожар"); break;
            }
            grid->Cells(0, r)->SetText(title);
            for (int c = 1; c < def.cols; ++c) {
                grid->Cells(c, r)->SetCellType(mctText);
                grid->Cells(c, r)->SetText(QStringLiteral("??"));
            }
        }

        const std::vector<bool> block(def.cols, true);
        // Owned under slot 3 + tag, so 13 to 17 for the five grids, with every column marked in
        // both block lists.
        GridsData.Own(3 + def.tag,
                      new TDGridsData(grid, Connection.get(), QString(), true, false, false, def.records, colNames,
                                      block, block, {}, {}, VerifyRequests.get(), VerifyData.get()));
    }
}

// Value is the tag the cycle gave the cell; by column it is the enable tag, the type-and-state tag
// or the current in panel units.
void TfrmMain::mgdDevBusesCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int, int Value)
{
    if (!Cell)
        return;
    switch (ACol) {
    case 0: SetColor(Cell, Value == BusOn ? platform::clWindowText : platform::clGray); break;
    case 1:
        // Value / 100 is zero only when the type bits are clear and the state is below 100; the
        // remainder is the state's index.
        if (Value / 100 == 0)
            Paint(Cell, LogicStates, Value % 100);
        else
            Paint(Cell, FireStates, Value % 100);
        break;
    case 2: {
        const QString text = CurrentText(Value);
        if (Cell->Text() != text)
            Cell->SetText(text);
        break;
    }
    default: break;
    }
}

// Column 0 carries the key's disconnected bit and column 1 the whole state byte.
void TfrmMain::mgdDevMainKeysCellsTagChange(QObject *, TMultiCell *Cell, int ACol, int, int Value)
{
    if (!Cell)
        return;
    switch (ACol) {
    // A set disconnected bit grays the title.
    case 0: SetColor(Cell, Value == 0 ? platform::clWindowText : platform::clGray); break;
    // Only the low three bits choose the look: 0x0B gives 3, which is "Вкл, КЗ" in teal.
    case 1: Paint(Cell, KeyStates, Value & 0x7); break;
    default: break;
    }
}

// ---- Running and stopping ----------------------------------------------------

void TfrmMain::btn_Mon_StartStopClick(QObject *)
{
    if (Monitoring) {
        // A request in progress ends at once, without a message.
        Connection->Aborted = true;
        StopMonitor();
    } else {
        // Cleared before starting, so the first request of the new run is not taken for a cancel.
        Connection->Aborted = false;
        StartMonitor();
    }
}

void TfrmMain::StartMonitor()
{
    // Every page but the monitor's, and each main-menu action, stays disabled until StopMonitor
    // turns them on again.
    for (int i = 0; i < pclMain->count(); ++i)
        if (pclMain->widget(i) != tabshtMonitor)
            pclMain->setTabEnabled(i, false);
    for (QAction *item : mnuMain->actions())
        item->setEnabled(false);
    SetTextColor(lblMonitor, platform::clRed);
    tmrMonitor->start();
    btn_Mon_StartStop->setText(QStringLiteral("Остановить"));
    img_Mon_Pause->show();
    img_Mon_Start->hide();
    VaComPort->PurgeReadWrite();
    VaCapture->SetActive(true);
    // A new run number: a read still waiting from an earlier run sees it changed and ends that
    // cycle.
    ++MonitorRun;
    Monitoring = true;
    img_Mon_VOn->show();
    img_Mon_VOff->hide();
    img_Mon_VRead->hide();
}

void TfrmMain::StopMonitor()
{
    for (int i = 0; i < pclMain->count(); ++i)
        if (pclMain->widget(i) != tabshtMonitor)
            pclMain->setTabEnabled(i, true);
    for (QAction *item : mnuMain->actions())
        item->setEnabled(true);
    SetTextColor(lblMonitor, platform::clWindowText);
    tmrMonitor->stop();
    // A stop can come with no connection; the waiting flag is cleared only when there is one.
    if (Connection)
        Connection->Waiting = false;
    btn_Mon_StartStop->setText(QStringLiteral("Запустить"));
    img_Mon_Pause->hide();
    img_Mon_Start->show();
    img_Mon_VOn->hide();
    img_Mon_VOff->show();
    img_Mon_VRead->hide();
    VaCapture->SetActive(false);
    // A port that has gone away must not keep the monitor from stopping.
    try {
        VaComPort->PurgeReadWrite();
    } catch (...) {
    }
    // Cleared last, after the timer is stopped and the controls are back.
    Monitoring = false;
}

// ---- One cycle -----------------------------------------------------------------

void TfrmMain::tmrMonitorTimer()
{
    // A tick queued before a stop.
    if (!Monitoring || !Connection)
        return;
    TOperationGuard operation(*this);
    // The run number at the start of this cycle. Each read compares it with MonitorRun to learn
    // whether a stop or a new start came meanwhile.
    const int run = MonitorRun;

    // The timer stays stopped while this cycle reads and starts again only when all six reads have
    // gone through. Ticks therefore never overlap, and the interval counts from the end of a
    // cycle.
    tmrMonitor->stop();
    img_Mon_VOn->hide();
    img_Mon_VRead->show();

    // One read of `count` records from record 01. False when the cycle is
    // over: the request failed (the monitor stops; the link or the capture
    // has said why) or the monitor was stopped, or started anew, meanwhile.
    // A reply that holds fewer records than asked for, or something other
    // than hexadecimal pairs, stops the monitor and raises the conversion
    // error; the grids keep what they showed.
    auto read = [this, run](int table, int count, std::vector<int> &bytes) {
        // The request is the table code, first record 01 and the record count, each through Hex2.
        const bool ok = Connection->Request(TDGridsData::Hex2(table) + QStringLiteral("01")
                                                + TDGridsData::Hex2(count),
                                            false);
        // Tested before the failure: a stop or a new run during the request ends the cycle without
        // a second StopMonitor.
        if (!Monitoring || MonitorRun != run)
            return false;
        if (!ok) {
            StopMonitor();
            return false;
        }
        try {
            bytes = ReplyBytes(Connection->ReplyData, count);
        } catch (...) {
            // Stopped before the error leaves, so the monitor does not stay on with its timer off.
            StopMonitor();
            throw;
        }
        return true;
    };

    std::vector<int> enabled, types, states, currents, keys;

    if (!read(tcBusEnable, MonLoopCount, enabled))
        return;
    for (int j = 0; j < MonLoopCount; ++j)
        mgdDevBuses->Cells(0, j)->SetTag(enabled[j] & 0x80 ? BusOn : BusOff);

    // The types are kept for the state read that follows.
    if (!read(tcBusType, MonLoopCount, types))
        return;

    // The state table's code is column 1's tag, set in SetupMonitorGrids.
    if (!read(mgdDevBuses->Column(1)->Tag(), MonLoopCount, states))
        return;
    for (int j = 0; j < MonLoopCount; ++j)
        mgdDevBuses->Cells(1, j)->SetTag((types[j] & 0x30) * 100 + states[j]);

    if (!read(mgdDevBuses->Column(2)->Tag(), MonLoopCount, currents))
        return;
    // The raw current in panel units; the handler turns it into mA.
    for (int j = 0; j < MonLoopCount; ++j)
        mgdDevBuses->Cells(2, j)->SetTag(currents[j]);

    // The key cells in key order: the main keys, the fault and fire keys, the
    // logic keys.
    auto keyCell = [this](int col, int k) -> TMultiCell * {
        // k 0 to 11 are main-key rows, 12 and 13 the single rows of the fault and fire grids, and
        // 14 to 25 logic-key rows 0 to 11.
        if (k < FaultKey)
            return mgdDevMainKeys->Cells(col, k);
        if (k == FaultKey)
            return mgdDevFaultKey->Cells(col, 0);
        if (k == FireKey)
            return mgdDevFireKey->Cells(col, 0);
        return mgdDevLogicKeys->Cells(col, k - FirstLogicKey);
    };

    if (!read(tcKeyState, MonKeyCount, keys))
        return;
    for (int k = 0; k < MonKeyCount; ++k)
        keyCell(0, k)->SetTag(keys[k] & KeyDisconnectedBit);

    // The full state bytes overwrite the vector. All four key grids carry the same code on column
    // 1, so the main grid's tag serves them all.
    if (!read(mgdDevMainKeys->Column(1)->Tag(), MonKeyCount, keys))
        return;
    for (int k = 0; k < MonKeyCount; ++k)
        keyCell(1, k)->SetTag(keys[k]);

    // All six reads went through: the next cycle is due and the LED goes back to green.
    tmrMonitor->start();
    img_Mon_VOn->show();
    img_Mon_VRead->hide();
}
