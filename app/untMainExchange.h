#pragma once
// One exchange of the main window with the panel, as the read and write
// handlers run it: capture, the progress window, the Loading flag, the
// outputs switched off around a write, and every way the exchange can end.
//
// Whatever way a handler leaves (a completed sequence, a failure, a cancel,
// an exception), the session's end switches capture off, closes the progress
// window and clears Loading. Once a write has switched the outputs off, any
// ending before they are on again switches the keys to be connected on
// first, as far as the link allows, and names those it could not; the window
// remembers them, and every later write to that panel switches them on.
// Before each use the memory is judged by the key states of the panel on the
// line, whatever cable the port leads to now (TKeysLeftOff::AsThePanelStands):
// one that reports an output known off on is another panel, or one changed
// since, and nothing is left off on it; on the panel they were left off on,
// the remembered outputs it reports off are switched on or shown connected.
// A write leaves every output whose connection it does not carry as the
// panel held it before the program switched it off.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/untMain.h"
#include "platform/FlagScope.h"

class TDGridsData;
namespace platform {
class TFrozenView;
}

class TExchangeSession
{
public:
    enum TKind { ekRead, ekWrite };

    // Purges the port, switches capture on, clears Aborted; `loading` sets
    // Loading for the session's time.
    TExchangeSession(TfrmMain &window, TKind kind, bool loading);
    ~TExchangeSession();
    TExchangeSession(const TExchangeSession &) = delete;
    TExchangeSession &operator=(const TExchangeSession &) = delete;

    // The progress window in `mode`, shown (its gauge starts from 0).
    void ShowProgress(int mode);
    void SetMaximum(int maximum);
    void Step(int count = 1);
    // Closes the progress window; the pages are drawn again.
    void CloseProgress();
    void CaptureOff();
    // Capture off and Loading cleared: the exchange with the panel is over.
    void EndLink();

    // A gauge count of a communicator table asks the panel whether the
    // communicator is fitted; false when that question got no answer (time-
    // out, error reply, cancel), with LastTable naming the check.
    bool CountAnswered(TDGridsData *table) const;

    // Runs one step of the sequence. A reply or cell value that cannot be
    // converted ends the step as failed (false) with LastTable naming the
    // table of the request in flight, instead of leaving the sequence.
    bool Run(const std::function<bool()> &step);
    // Read or Write of a device-table object, as Run; a codec that cannot
    // convert names its own column's table.
    bool RunTable(TDGridsData *table, bool write, bool batch);
    // Whether the last failed step failed on a conversion.
    bool Converted() const { return FConverted; }

    // Whether `table`'s grid shows the keys' output connections.
    static bool ShowsKeyConnections(const TDGridsData *table);
    // Before a read shows connections: the outputs the window remembered as
    // left off when the session began are judged by the panel on the line,
    // one read of the key states and a step. No request while nothing is
    // remembered. False when the read fails (LastTable = the key states);
    // the memory stays.
    bool JudgeKeysLeftOff();
    // The gauge's steps of JudgeKeysLeftOff: 1 when the session began with
    // something remembered, before the judging and after it alike.
    int JudgeSteps() const { return FJudging ? 1 : 0; }

    // The keys-off command of a write. First the key states are read
    // (ReadKeyStatesAndJudge) when the write does not carry every
    // connection, or when outputs are remembered as left off. The
    // connections the write does not carry are the panel's: every key whose
    // connection cell is not an editable cell of a table in `written`. A key
    // the program itself left off in an earlier write, on this panel, counts
    // as connected. The locked cells of the written tables show what the
    // panel is to hold after the write. From now on every ending switches
    // on the keys to be connected: the carried ones as the window shows
    // them, the others as the panel held them.
    bool KeysOff(const std::vector<TDGridsData *> &written = {});
    // A write that does not switch the outputs switches on, too, those an
    // earlier write left off on this panel: they are judged first (as
    // JudgeKeysLeftOff, a step), then KeysOn switches what is left of them on
    // after the write's tables, and every ending before that does. The gauge
    // grows by those steps. Nothing is sent while the window remembers none.
    // False when the judging read fails.
    bool IncludeKeysLeftOff();
    // The key-on command for every key to be connected, a step for each of
    // the 26. A key the panel refuses (an error reply, a read-back that
    // differs) stays off while the others are still tried; a cancel, a
    // time-out, a wrong checksum or a lost port ends the pass at once. True
    // when every one of them is on, and at once when the write has no
    // outputs to switch on.
    bool KeysOn();
    // Every formula row of the three formula grids written, a step each;
    // false at the first failure or a cancel.
    bool WriteFormulas();

    // The error ending: the outputs on again when the write left them off,
    // capture off, Loading cleared, the progress window closed, then
    // "Ошибка чтения" / "Ошибка записи" with the failing table's name unless
    // the exchange was cancelled or the link has already spoken.
    void Fail();
    // The same without the error message (a write whose permission read
    // failed); only the outputs' state is reported when they stay off.
    void EndQuietly();
    // The ending of a completed write: the progress window closed, then,
    // unless the write was cancelled, the verification pass over the queued
    // writes ("Ошибка записи" with the compared table when it fails) and the
    // success window.
    void FinishWrite(bool checkKeys, bool checkBusTypes);

private:
    // How far a write has come with the outputs it is to switch on.
    enum class TKeysPhase {
        // None taken on: the endings leave the outputs and the window's
        // memory of them alone.
        Untouched,
        // Those in FUnconfirmed may be off: the ending switches them on.
        Pending,
        // The key-on pass has had its try: it ran to its end, or the line
        // ended it. Only a pass the user cancelled is run again.
        Tried,
    };

    // The key-on pass of KeysOn over the keys not confirmed on; `silent` as
    // the link's requests.
    bool SwitchKeysOn(bool silent);
    // Switches the keys not confirmed on on after a failure or a cancel, with
    // its own capture and progress window; after a line failure each request
    // gets one try. False when one is not confirmed.
    bool RestoreKeys();
    // The outputs on again if needed; the note for the message when some
    // stay off.
    QString SettleKeys();
    // Whether outputs this write has to switch on are not yet confirmed on:
    // the write's own account, not what the panel reports.
    bool KeysUnconfirmed() const { return !FUnconfirmed.Empty(); }
    // Reads the 26 key states into `states` and judges the outputs
    // remembered as left off by them at once; false when the read fails,
    // the memory then kept.
    bool ReadKeyStatesAndJudge(std::array<int, KeyCount> &states);
    // The note naming the keys whose outputs stay off.
    QString KeysLeftOffText() const;
    // The connection cells of the key grids that show key `key`, with their
    // tables.
    struct TConnectionCell
    {
        TDGridsData *Table;
        int Col;
        int Row;
    };
    std::vector<TConnectionCell> ConnectionCells(int key) const;

    TfrmMain &W;
    TfrmMain::TOperationGuard FOperation;
    TKind FKind;
    // The panel's key states say nothing of the connections while a write
    // runs (Writing).
    platform::TFlagScope FWriting{W.Writing, FKind == ekWrite};
    bool FLoading;
    // The window remembered outputs left off when the session began: the
    // exchange judges them, a step of its gauge.
    const bool FJudging = !W.KeysLeftOff.Empty();
    bool FConverted = false;
    TKeysPhase FKeysPhase = TKeysPhase::Untouched;
    // The connections a write that switches the outputs leaves the panel
    // with; the verification checks against them.
    std::optional<TKeyConnections> FConnectionsAfter;
    // The keys whose outputs this write has to switch on, and of those the
    // ones not confirmed on yet: off, or maybe on after a command that got
    // no answer. They are what the window remembers once the write ends.
    TKeySet FKeysToSwitchOn;
    TKeysLeftOff FUnconfirmed;
    // The pages stand still, drawn as they were, while the progress window
    // disables the window.
    std::unique_ptr<platform::TFrozenView> FFrozen;
};

// The note added to a write's error when its outputs could not be switched
// on again.
extern const QString KeysLeftOffNote;
