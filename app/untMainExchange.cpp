// Reading and writing the whole configuration, and the exchange session
// that every read and write handler of the window runs its sequence in.
#include "app/untMainExchange.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <exception>
#include <vector>

#include "app/Edition.h"
#include "texts/untMainTexts.h"
#include "dialogs/untProgress.h"
#include "dialogs/untRewrite.h"
#include "dialogs/untSuccess.h"
#include "formulas/untFGridsData.h"
#include "grid/Tmultigrid.h"
#include "link/untConnection.h"
#include "model/untKey.h"
#include "model/untZulen.h"
#include "platform/Application.h"
#include "platform/CGauge.h"
#include "platform/FrozenView.h"
#include "platform/LimitedTextEdit.h"
#include "platform/SysUtils.h"
#include "platform/VaComm.h"
#include "tables/untDGridsData.h"

const QString KeysLeftOffNote = QStringLiteral("Выходы ключей прибора остались отключены");

namespace {

constexpr int LoopCount = 12;
// Grid Tags of the settings grids handled by the whole-configuration
// exchange, 0 to 9.
constexpr int ConfigGridCount = 10;
constexpr int RM6SettingsTag = 5;
constexpr int RM6EventsTag = 6;

using platform::Hex2;

const QString ReadFailed = QStringLiteral("Ошибка чтения");
const QString WriteFailed = QStringLiteral("Ошибка записи");

// The table code of a frame body ("00", the operation, then the table).
int RequestTable(const QString &body)
{
    const int table = platform::HexByteAt(body, 4);
    return table < 0 ? 0 : table;
}

// A key's name as the row of its key grid shows it ("Ключ 03", "Логический
// ключ 01", "\"ППИ\"").
QString KeyTitle(TfrmMain &w, int index)
{
    TMultiGrid *grid = w.mgdSpecialKeys;
    int row = -1;
    if (index >= kiLogicFirst) {
        grid = w.mgdLogicKeys;
        row = index - kiLogicFirst;
    } else if (index >= kiMainFirst && index <= kiMainLast) {
        grid = w.mgdMainKeys;
        row = index - kiMainFirst;
    } else {
        const auto special = std::find(SpecialKeyOrder.begin(), SpecialKeyOrder.end(), index);
        if (special != SpecialKeyOrder.end())
            row = static_cast<int>(special - SpecialKeyOrder.begin());
    }
    return grid && row >= 0 && row < grid->RowCount() ? grid->Cells(0, row)->Text() : QString::number(index + 1);
}

} // namespace

// ---- The outputs left off ------------------------------------------------------------

TKeysLeftOff TKeysLeftOff::AsThePanelStands(const std::array<int, KeyCount> &states) const
{
    TKeySet reportedOn;
    for (int i = 0; i < KeyCount; ++i)
        reportedOn[i] = (states[i] & KeyDisconnectedBit) == 0;
    // One that this panel would hold off is on.
    if ((FOff & reportedOn).any())
        return {};
    // One that a keys-off was to switch off is: only one still off shows
    // that this is the panel. One whose key-on went out may well be on.
    const bool thisPanel = (FOff & ~reportedOn).any();
    if ((FOffUnanswered & reportedOn).any() && !thisPanel)
        return {};
    return {All() & ~reportedOn, {}};
}

// ---- The exchange session ----------------------------------------------------------

TExchangeSession::TExchangeSession(TfrmMain &window, TKind kind, bool loading)
    : W(window)
    , FOperation(window)
    , FKind(kind)
    , FLoading(loading)
{
    if (W.VaComPort)
        W.VaComPort->PurgeReadWrite();
    if (W.VaCapture)
        W.VaCapture->SetActive(true);
    if (FLoading)
        W.Loading = true;
    W.Connection->Aborted = false;
    // The pages stand disabled behind the progress window: a picture of
    // them stands in while it is shown, and they are drawn once when it
    // closes, not after every reply.
    if (W.pclMain)
        FFrozen = std::make_unique<platform::TFrozenView>(W.pclMain);
}

TExchangeSession::~TExchangeSession()
{
    // Whatever way the handler leaves, nothing of the exchange stays on.
    EndLink();
    CloseProgress();
    // The outputs this write could not switch on again are the next one's
    // to switch on.
    if (FKeysPhase != TKeysPhase::Untouched)
        W.KeysLeftOff = FUnconfirmed;
}

void TExchangeSession::ShowProgress(int mode)
{
    if (!frmProgress)
        return;
    frmProgress->Mode = static_cast<std::uint8_t>(mode);
    // A window already shown takes the new mode's caption and starts its
    // gauge again.
    if (frmProgress->isVisible())
        frmProgress->FormShow();
    frmProgress->Show();
}

void TExchangeSession::SetMaximum(int maximum)
{
    if (frmProgress)
        frmProgress->cggProgress->SetMaxValue(maximum);
}

void TExchangeSession::Step(int count)
{
    if (frmProgress)
        frmProgress->cggProgress->AddProgress(count);
}

void TExchangeSession::CloseProgress()
{
    if (frmProgress)
        frmProgress->Close();
    if (FFrozen)
        FFrozen->Lift();
}

void TExchangeSession::CaptureOff()
{
    if (W.VaCapture)
        W.VaCapture->SetActive(false);
}

void TExchangeSession::EndLink()
{
    CaptureOff();
    if (FLoading)
        W.Loading = false;
}

bool TExchangeSession::CountAnswered(TDGridsData *table) const
{
    // Only the communicator's tables ask the panel while they count.
    if (!dynamic_cast<TDRM6GridsData *>(table))
        return true;
    if (W.Connection->Aborted || !W.Connection->ReplyOk) {
        W.Connection->LastTable = tcEquipmentCheck;
        return false;
    }
    return true;
}

bool TExchangeSession::Run(const std::function<bool()> &step)
{
    try {
        return step();
    } catch (const std::exception &) {
        FConverted = true;
        W.Connection->LastTable = RequestTable(W.Connection->LastRequest);
        return false;
    }
}

bool TExchangeSession::RunTable(TDGridsData *table, bool write, bool batch)
{
    if (!table)
        return false;
    // The codecs are watched for the time of the call: a codec that raises
    // names its own column's table, also when it raises before its request.
    int codecTable = -1;
    const std::vector<TColumnReader> readers = table->Readers;
    const std::vector<TColumnWriter> writers = table->Writers;
    for (std::size_t c = 0; c < readers.size() || c < writers.size(); ++c) {
        const int tag = table->Grid && static_cast<int>(c) < table->Grid->ColCount()
                            ? table->Grid->Column(static_cast<int>(c))->Tag()
                            : 0;
        if (c < readers.size() && readers[c])
            table->Readers[c] = [reader = readers[c], tag, &codecTable](TMultiGrid *grid, int col, int first,
                                                                         int count, QString data) {
                try {
                    reader(grid, col, first, count, std::move(data));
                } catch (...) {
                    codecTable = tag;
                    throw;
                }
            };
        if (c < writers.size() && writers[c])
            table->Writers[c] = [writer = writers[c], tag, &codecTable](TMultiGrid *grid, int col, int first,
                                                                         int count, QString &header, QString &data) {
                try {
                    writer(grid, col, first, count, header, data);
                } catch (...) {
                    codecTable = tag;
                    throw;
                }
            };
    }
    struct TRestore
    {
        TDGridsData *Table;
        const std::vector<TColumnReader> &Readers;
        const std::vector<TColumnWriter> &Writers;
        ~TRestore()
        {
            Table->Readers = Readers;
            Table->Writers = Writers;
        }
    } restore{table, readers, writers};

    const bool ok = Run([&] { return write ? table->Write(batch) : table->Read(batch); });
    if (!ok && FConverted && codecTable >= 0)
        W.Connection->LastTable = codecTable;
    return ok;
}

std::vector<TExchangeSession::TConnectionCell> TExchangeSession::ConnectionCells(int key) const
{
    std::vector<TConnectionCell> cells;
    for (int tag = 0; tag < ConfigGridCount; ++tag) {
        TDGridsData *table = W.GridsData.Table(TGridsDataList::FormulaCount + tag);
        for (int c = 0; table && table->Grid && c < table->Cols; ++c) {
            if (table->Grid->Column(c)->Tag() != tcKeyState)
                continue;
            for (int r = 0; r < table->Rows; ++r)
                if (table->RowRecords[r] == key + 1)
                    cells.push_back({table, c, r});
        }
    }
    return cells;
}

bool TExchangeSession::ShowsKeyConnections(const TDGridsData *table)
{
    for (int c = 0; table && table->Grid && c < table->Cols; ++c)
        if (table->Grid->Column(c)->Tag() == tcKeyState)
            return true;
    return false;
}

bool TExchangeSession::ReadKeyStatesAndJudge(std::array<int, KeyCount> &states)
{
    if (!Run([&] { return W.ReadKeyStates(states); }))
        return false;
    W.KeysLeftOff = W.KeysLeftOff.AsThePanelStands(states);
    return true;
}

bool TExchangeSession::JudgeKeysLeftOff()
{
    if (!FJudging)
        return true;
    std::array<int, KeyCount> states{};
    if (!ReadKeyStatesAndJudge(states))
        return false;
    Step();
    return true;
}

bool TExchangeSession::KeysOff(const std::vector<TDGridsData *> &written)
{
    // An editable connection cell of a table this write writes carries its
    // key's connection; a locked one (loop type, permissions) does not.
    auto ofThisWrite = [&written](const TDGridsData *table) {
        return std::find(written.begin(), written.end(), table) != written.end();
    };
    std::array<std::vector<TConnectionCell>, KeyCount> cells;
    TKeySet carried;
    TKeyConnections after{};
    for (int i = 0; i < KeyCount; ++i) {
        cells[i] = ConnectionCells(i);
        carried[i] = std::any_of(cells[i].begin(), cells[i].end(), [&](const TConnectionCell &cell) {
            return ofThisWrite(cell.Table) && cell.Table->IsWritten(cell.Col, cell.Row);
        });
        const TKey *key = W.Zulen->GetKey(i);
        after[i] = key && key->Connected;
    }
    // What the write does not carry is read now, while the panel still
    // reports its connections. An output the program left off before on
    // this panel is taken as the panel held it then; the same read judges
    // whether this is that panel.
    if (!carried.all() || !W.KeysLeftOff.Empty()) {
        std::array<int, KeyCount> states{};
        if (!ReadKeyStatesAndJudge(states))
            return false;
        const platform::TFlagScope showing(W.Writing, false);
        const TKeySet leftOff = W.KeysLeftOff.All();
        for (int i = 0; i < KeyCount; ++i) {
            if (carried[i])
                continue;
            after[i] = (states[i] & KeyDisconnectedBit) == 0 || leftOff[i];
            // The locked cells of the written tables show what the panel is
            // to hold; the other pages keep what they show.
            const int state = after[i] ? states[i] & ~KeyDisconnectedBit : states[i] | KeyDisconnectedBit;
            for (const TConnectionCell &cell : cells[i])
                if (ofThisWrite(cell.Table)
                    && !Run([&] { return cell.Table->DecodeRow(cell.Col, cell.Row, Hex2(state)); }))
                    return false;
        }
    }

    FConnectionsAfter = after;
    FKeysToSwitchOn = ConnectedKeys(after);
    // Until the panel confirms the keys-off, an output that was on may
    // still be; those left off before are off.
    FUnconfirmed = {FKeysToSwitchOn & W.KeysLeftOff.Off(), FKeysToSwitchOn & ~W.KeysLeftOff.Off()};
    FKeysPhase = TKeysPhase::Pending;
    if (!Run([this] { return W.WriteCommand(ccKeysOff, 1, KeyCount, W.Busy); }))
        return false;
    FUnconfirmed = {FKeysToSwitchOn, {}};
    return true;
}

bool TExchangeSession::IncludeKeysLeftOff()
{
    if (!FJudging)
        return true;
    if (frmProgress)
        SetMaximum(frmProgress->cggProgress->MaxValue() + JudgeSteps());
    if (!JudgeKeysLeftOff())
        return false;
    // Another panel on the line: nothing of it is left off.
    if (W.KeysLeftOff.Empty())
        return true;
    FKeysToSwitchOn = W.KeysLeftOff.All();
    FUnconfirmed = W.KeysLeftOff;
    FKeysPhase = TKeysPhase::Pending;
    if (frmProgress)
        SetMaximum(frmProgress->cggProgress->MaxValue() + KeyCount);
    return true;
}

bool TExchangeSession::SwitchKeysOn(bool silent)
{
    // A refused key is told once at the end, not by a message per reply.
    const platform::TFlagScope quiet(W.QuietErrorReplies, true);
    bool allOn = true;
    for (int i = 0; i < KeyCount; ++i) {
        if (FUnconfirmed.All()[i]) {
            if (Run([&] { return W.WriteCommand(ccKeyOn, i + 1, 1, silent); })) {
                FUnconfirmed.SwitchedOn(i);
            } else {
                allOn = false;
                // A command that went out and got no answer may have
                // switched the output on. One the panel answered (an error
                // reply, a read-back of another command) did not: the output
                // is as it was.
                const TConnection &link = *W.Connection;
                if (link.Aborted || link.LineFailed) {
                    FUnconfirmed.KeyOnUnanswered(i);
                    // A line that does not answer would keep the user
                    // waiting for every key: the pass ends.
                    return false;
                }
            }
        }
        Step();
    }
    return allOn;
}

bool TExchangeSession::KeysOn()
{
    if (FKeysPhase == TKeysPhase::Untouched)
        return true;
    const bool allOn = SwitchKeysOn(W.Busy);
    // Only a pass the user cancelled is run again by the ending: one the
    // panel answered to the end has had its try, and one the line ended
    // would only wait for the line again.
    const TConnection &link = *W.Connection;
    if (allOn || !link.Aborted || link.LineFailed)
        FKeysPhase = TKeysPhase::Tried;
    if (!allOn)
        W.Connection->LastTable = tcCommands;
    return allOn;
}

bool TExchangeSession::RestoreKeys()
{
    // A cancel has switched capture off and closed the progress window: the
    // commands get both again, so that the window stays disabled meanwhile.
    if (W.VaComPort)
        W.VaComPort->PurgeReadWrite();
    if (W.VaCapture)
        W.VaCapture->SetActive(true);
    ShowProgress(pmKeysOn);
    SetMaximum(KeyCount);
    // A line that has failed once gets one more wait, not three.
    const platform::TFlagScope once(W.Connection->SingleTry, W.Connection->LineFailed);
    // Silent: the link has spoken already or the user has cancelled; the
    // ending says when outputs stay off.
    return SwitchKeysOn(true);
}

QString TExchangeSession::KeysLeftOffText() const
{
    // Every key that was to come on stays off: the note alone says it.
    const TKeySet unconfirmed = FUnconfirmed.All();
    if (unconfirmed == FKeysToSwitchOn)
        return KeysLeftOffNote;
    // The message box wraps the list between titles, never inside one
    // ("Ключ" at the end of a line, "07" at the start of the next): the
    // spaces within a title do not break.
    QStringList names;
    for (int i = 0; i < KeyCount; ++i)
        if (unconfirmed[i])
            names << KeyTitle(W, i).replace(QLatin1Char(' '), QChar::Nbsp);
    return KeysLeftOffNote + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

QString TExchangeSession::SettleKeys()
{
    if (FKeysPhase == TKeysPhase::Untouched || !KeysUnconfirmed())
        return QString();
    // A port that has gone away takes no command.
    if (FKeysPhase == TKeysPhase::Pending && W.VaComPort && W.VaComPort->Usable())
        RestoreKeys();
    return KeysUnconfirmed() ? KeysLeftOffText() : QString();
}

void TExchangeSession::Fail()
{
    // The failure as it stands before the outputs are seen to.
    const bool aborted = W.Connection->Aborted;
    const int table = W.Connection->LastTable;
    const QString note = SettleKeys();
    W.Connection->LastTable = table;
    W.Connection->Aborted = aborted;

    EndLink();
    CloseProgress();
    if (!aborted) {
        const QString text = (FKind == ekRead ? ReadFailed : WriteFailed) + TableName(table);
        platform::ShowError(note.isEmpty() ? text : text + QStringLiteral(".\n") + note);
    } else if (!note.isEmpty()) {
        platform::ShowError(note);
    }
}

bool TExchangeSession::WriteFormulas()
{
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i) {
        TFGridsData *formulas = W.GridsData.Formula(i);
        for (int row = 0; formulas && row < formulas->Rows; ++row)
            if (W.Connection->Aborted || !Run([&] { return formulas->WriteFormula(row); }))
                return false;
    }
    return true;
}

void TExchangeSession::FinishWrite(bool checkKeys, bool checkBusTypes)
{
    CloseProgress();
    if (!W.Connection->Aborted && W.Connection->Done
        && !Run([&] { return W.VerifyWrittenData(checkKeys, checkBusTypes, FConnectionsAfter ? &*FConnectionsAfter : nullptr); })) {
        // Also after a cancel of the verification: the write is not proven.
        const int table = W.Connection->LastTable;
        CaptureOff();
        CloseProgress();
        platform::ShowError(WriteFailed + TableName(table));
        return;
    }
    CaptureOff();
    CloseProgress();
    if (W.Connection->Done && frmSuccess) {
        frmSuccess->Mode = smWrite;
        frmSuccess->ShowModal();
    }
}

void TExchangeSession::EndQuietly()
{
    const bool aborted = W.Connection->Aborted;
    const QString note = SettleKeys();
    W.Connection->Aborted = aborted;
    EndLink();
    CloseProgress();
    if (!note.isEmpty())
        platform::ShowError(note);
}

// ---- Window helpers -----------------------------------------------------------------

int TfrmMain::FormulaRowCount() const
{
    int rows = 0;
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i)
        if (const TFGridsData *data = GridsData.Formula(i))
            rows += data->Rows;
    return rows;
}

void TfrmMain::EnableBusTypeCells()
{
    const bool enabled = NoFormulaRowModified();
    for (int r = 0; r < mgdBusesSettings->RowCount() && r < LoopCount; ++r)
        mgdBusesSettings->Cells(BusTypeColumn, r)->SetEnabled(enabled);
}

bool TfrmMain::ReadVersion(int table, QLabel *label)
{
    const bool ok = Connection->Request(Hex2(table) + QStringLiteral("0101"), Busy);
    if (!ok || !Connection->ReplyOk || Connection->Aborted) {
        Connection->LastTable = table;
        return false;
    }
    if (label)
        label->setText(Connection->ReplyData);
    return true;
}

bool TfrmMain::ReadKeyStates(std::array<int, KeyCount> &states)
{
    const bool ok = Connection->Request(Hex2(tcKeyState) + QStringLiteral("01") + Hex2(KeyCount), Busy);
    // A byte a key, no more and no less: another length is not this answer.
    if (!ok || !Connection->ReplyOk || Connection->Aborted || Connection->ReplyData.size() != 2 * KeyCount) {
        Connection->LastTable = tcKeyState;
        return false;
    }
    for (int i = 0; i < KeyCount; ++i) {
        states[i] = platform::DataByte(Connection->ReplyData, i);
        if (states[i] < 0) {
            Connection->LastTable = tcKeyState;
            return false;
        }
    }
    return true;
}

// ---- Binding -------------------------------------------------------------------------

void TfrmMain::BindExchangeControls()
{
    auto bindButton = [this](QPushButton *button, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(button, &QPushButton::clicked, handler);
    };
    auto bindItem = [this](QAction *item, void (TfrmMain::*handler)(QObject *)) {
        BindHandler(item, &QAction::triggered, handler);
    };
    bindButton(btnRead, &TfrmMain::btnReadClick);
    bindButton(btnWrite, &TfrmMain::btnWriteClick);
    bindItem(mnuConfig_Read, &TfrmMain::btnReadClick);
    bindItem(mnuConfig_Write, &TfrmMain::btnWriteClick);
}

// ---- Reading the whole configuration ---------------------------------------------------

void TfrmMain::btnReadClick(QObject *Sender)
{
    (void)Sender;
    if (!Connection)
        return;
    TExchangeSession session(*this, TExchangeSession::ekRead, true);
    session.ShowProgress(pmRead);

    // The gauge: the communicator's counts ask the panel, a step each.
    int maximum = 5 + 2 * FormulaRowCount() + session.JudgeSteps();
    for (int tag = 0; tag < ConfigGridCount; ++tag) {
        TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
        if (!table)
            continue;
        maximum += table->ReadCount(true);
        if (!session.CountAnswered(table))
            return session.Fail();
    }
    session.SetMaximum(maximum);

    if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
        return session.Fail();

    for (const auto &[table, label] : {std::pair{tcHardwareVersion, sttxtHardwareVersion},
                                       std::pair{tcSoftwareVersion, sttxtSoftwareVersion}}) {
        session.Step();
        if (!ReadVersion(table, label))
            return session.Fail();
        session.Step();
    }

    // The key pages show outputs left off as connected only on the panel
    // they were left off on.
    if (Connection->Aborted || !session.JudgeKeysLeftOff())
        return session.Fail();

    for (int tag = 0; tag < ConfigGridCount; ++tag) {
        TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
        if (Connection->Aborted || !session.RunTable(table, false, true))
            return session.Fail();
    }

    pnlError->hide();
    for (int i = 0; i < TGridsDataList::FormulaCount; ++i) {
        TFGridsData *formulas = GridsData.Formula(i);
        for (int row = 0; formulas && row < formulas->Rows; ++row)
            if (Connection->Aborted || !session.Run([&] { return formulas->ReadFormula(row); }))
                return session.Fail();
    }

    // A cancel or time-out during the identifier's requests ends the read
    // as cancelled: nothing is stamped as read.
    if (Connection->Aborted || !session.Run([this] { return ReadConfigID(); }) || Connection->Aborted)
        return session.Fail();

    session.Step();
    session.CaptureOff();
    EnableBusTypeCells();
    session.EndLink();

    const QDateTime now = QDateTime::currentDateTime();
    memDescription->setPlainText(
        QStringList{QStringLiteral("Считано с прибора"),
                    QStringLiteral("Версия АО: ") + sttxtHardwareVersion->text(),
                    QStringLiteral("Версия ПО: ") + sttxtSoftwareVersion->text(),
                    platform::DateAndTimeToStr(platform::FromQDateTime(now))}
            .join(QLatin1Char('\n')));

    SetWriteLocked(CheckFormulaArguments(true));
    session.CloseProgress();
}

// ---- Writing the whole configuration -------------------------------------------------------

void TfrmMain::btnWriteClick(QObject *Sender)
{
    (void)Sender;
    if (!Connection)
        return;
    VerifyRequests->clear();
    VerifyData->clear();
    TExchangeSession session(*this, TExchangeSession::ekWrite, false);

    // The window stays disabled behind the progress window while the panel
    // is asked for its communicator.
    session.ShowProgress(pmWrite);
    bool installed = false;
    if (!session.Run([&] { return Connection->Probe(installed); }) || Connection->Aborted)
        return session.Fail();

    bool writeRM6 = false;
    if (installed && frmRewrite) {
        session.CloseProgress();
        frmRewrite->lblCaption1->setText(QStringLiteral("В приборе установлен телефонный коммуникатор РМ-6"));
        frmRewrite->lblCaption2->setText(QStringLiteral("Перезаписать настройки РМ-6?"));
        frmRewrite->ShowModal();
        writeRM6 = frmRewrite->Overwrite;
    }

    TDGridsData *rm6[2] = {GridsData.Table(TGridsDataList::FormulaCount + RM6SettingsTag),
                           GridsData.Table(TGridsDataList::FormulaCount + RM6EventsTag)};
    session.ShowProgress(pmWrite);
    int maximum = 26 + 2 * FormulaRowCount();
    for (int tag = 0; tag < ConfigGridCount; ++tag) {
        TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
        if (table && !table->Standalone)
            maximum += table->WriteCount(true);
    }
    if (writeRM6)
        for (TDGridsData *table : rm6) {
            if (!table)
                continue;
            maximum += table->WriteCount(true);
            if (!session.CountAnswered(table))
                return session.Fail();
        }
    session.SetMaximum(maximum);

    // The configurator edition takes the panel's permissions as its limits.
    if constexpr (ConfiguratorEdition) {
        if (!session.Run([this] { return ReadPermissions(); }) || Connection->Aborted)
            return session.Fail();
        session.Step();
    }

    std::vector<TDGridsData *> written;
    for (int tag = 0; tag < ConfigGridCount; ++tag)
        if (TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag); table && !table->Standalone)
            written.push_back(table);
    if (!session.KeysOff(written))
        return session.Fail();
    session.Step();

    for (int tag = 0; tag < ConfigGridCount; ++tag) {
        TDGridsData *table = GridsData.Table(TGridsDataList::FormulaCount + tag);
        if (!table || table->Standalone)
            continue;
        if (Connection->Aborted || !session.RunTable(table, true, true))
            return session.Fail();
    }

    if (writeRM6)
        for (TDGridsData *table : rm6)
            if (Connection->Aborted || !session.RunTable(table, true, true))
                return session.Fail();

    if (!session.WriteFormulas())
        return session.Fail();

    if (Connection->Aborted || !session.KeysOn())
        return session.Fail();

    if constexpr (!ConfiguratorEdition) {
        if (Connection->Aborted || !session.Run([this] { return WritePermissions(); }))
            return session.Fail();
        session.Step();

        StampConfigIDWrite(QDateTime::currentDateTime());
        if (Connection->Aborted || !session.Run([this] { return WriteConfigID(); }))
            return session.Fail();
        session.Step();
    }
    session.FinishWrite(true, true);
}
