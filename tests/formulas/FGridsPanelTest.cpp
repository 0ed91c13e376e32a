// Reading and writing a row's formula against the fake panel, through the
// real serial layer.
#include <gtest/gtest.h>

#include "FormulaGridFixture.h"
#include "platform/Application.h"
#include "support/LinkRig.h"

using Fault = FakePanel::TFault;

namespace {

QString Shown(const QString &message)
{
    // Messages are compared in the form platform::DisplayText gives them.
    return platform::DisplayText(message);
}

} // namespace

// The formula grid is tied to a LinkRig, so the code reaches the fake panel through the real
// connection.
class FormulaPanel : public FormulaGridFixture
{
protected:
    // Row 1 is key 4: record 04 of both tables.
    static constexpr int TheRow = 1;
    static constexpr int Record = 4;

    void SetUp() override
    {
        FormulaGridFixture::SetUp();
        // SetUp stops at once if the rig's panel is not valid or the link does not start.
        ASSERT_TRUE(Rig.Panel.IsValid());
        // The panel pads its records; the reader cuts them.
        Panel.SetRecord(tcKeyFormula, Record, QByteArray::fromHex("759A5F0000000000"));
        Panel.SetRecord(tcKeyFormulaArgs, Record, QByteArray::fromHex("300F310100000000"));
        ASSERT_TRUE(Rig.Start());
        Data = Make(&Link);
        // Steps is set to zero again after Make, so each test counts only its own progress
        // callbacks.
        Steps = 0;
    }

    const QStringList &Messages() { return UiRecorder::Instance().Messages; }

    LinkRig Rig;
    TConnection &Link = Rig.Link;
    FakePanel &Panel = Rig.Panel;
    std::unique_ptr<TFGridsData> Data;
};

TEST_F(FormulaPanel, ReadRendersThePanelsFormula)
{
    Data->Modified[TheRow] = true;
    EXPECT_TRUE(Data->ReadFormula(TheRow));
    // Reading takes one frame per table, tokens first and then arguments, and each table counts as
    // one progress step.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000370401", "0000380401"}));
    EXPECT_EQ(Key(TheRow)->Tokens, "759A5F");
    EXPECT_EQ(Key(TheRow)->Args, "300F3101");
    EXPECT_EQ(Row(TheRow), Texts({u"Not (", u"ЛК_01", u".ВКЛ", u")", u"And", u" К_СВЕТ", u".ВЫКЛ"}));
    EXPECT_FALSE(Data->Modified[TheRow]);
    EXPECT_TRUE(Link.Done);
    EXPECT_EQ(Steps, 2);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(FormulaPanel, WriteIsReadBackAndAccepted)
{
    Key(TheRow)->Tokens = "5B5F";
    Key(TheRow)->Args = "14011402";
    Panel.ClearTables();
    Panel.SetRecord(tcKeyFormula, 0, QByteArray());
    Panel.SetRecord(tcKeyFormulaArgs, 0, QByteArray());
    EXPECT_TRUE(Data->WriteFormula(TheRow));
    // Each table is written and then read back, and the argument table is written only after the
    // token record has been read back.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"00013704015B5F", "0000370401", "000138040114011402", "0000380401"}));
    EXPECT_EQ(Panel.Record(tcKeyFormula, Record), QByteArray::fromHex("5B5F"));
    EXPECT_EQ(Panel.Record(tcKeyFormulaArgs, Record), QByteArray::fromHex("14011402"));
    EXPECT_TRUE(Link.Done);
    EXPECT_EQ(Steps, 2);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(FormulaPanel, ReadBackMayCarryMoreThanWasWritten)
{
    Key(TheRow)->Tokens = "1F";
    Key(TheRow)->Args.clear();
    // The panel keeps its record's length: the rest follows what was written.
    Panel.OnFrame = [this](const QString &text) {
        if (text.startsWith("0000"))
            Panel.SetRecord(tcKeyFormula, Record, Panel.Record(tcKeyFormula, Record) + QByteArray(6, '\0'));
    };
    EXPECT_TRUE(Data->WriteFormula(TheRow));
    // An empty argument string is not written.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"00013704011F", "0000370401"}));
    // Both steps are counted even though the argument table got no frame.
    EXPECT_EQ(Steps, 2);
    EXPECT_TRUE(Link.Done);
}

TEST_F(FormulaPanel, WriteRefusedWhenTheReadBackDiffers)
{
    Key(TheRow)->Tokens = "5B5F";
    Key(TheRow)->Args = "14011402";
    // Every read-back of the tokens shows something else.
    Panel.OnFrame = [this](const QString &text) {
        if (text.startsWith("0000370401"))
            Panel.SetRecord(tcKeyFormula, Record, QByteArray::fromHex("0F"));
    };
    Link.Done = true;
    EXPECT_FALSE(Data->WriteFormula(TheRow));
    // The token table is sent three times, each time with its read-back, and then the write gives
    // up without touching the argument table.
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"00013704015B5F", "0000370401", "00013704015B5F", "0000370401",
                                     "00013704015B5F", "0000370401"}));
    EXPECT_EQ(Link.LastTable, tcKeyFormula);
    // Done had been set beforehand. A failed write clears it, and it counts no step.
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Steps, 0);
    EXPECT_TRUE(Messages().isEmpty()); // the caller reports it
    EXPECT_EQ(Key(TheRow)->Tokens, "5B5F");
}

TEST_F(FormulaPanel, WriteOfTheArgumentsRefusedThenAcceptedOnTheThirdSend)
{
    Key(TheRow)->Tokens = "5F";
    Key(TheRow)->Args = "140c"; // the reader's either case
    int argReads = 0;
    Panel.OnFrame = [&](const QString &text) {
        // The first two read-backs of the argument record show another value. The third shows what
        // was written, and that one is accepted.
        if (text.startsWith("0000380401") && ++argReads < 3)
            Panel.SetRecord(tcKeyFormulaArgs, Record, QByteArray::fromHex("1401"));
    };
    EXPECT_TRUE(Data->WriteFormula(TheRow));
    EXPECT_EQ(argReads, 3);
    // There are two frames for the token table and six for the arguments: three writes, each with
    // its read-back.
    EXPECT_EQ(Panel.FrameBodies().size(), 2 + 6);
    EXPECT_EQ(Steps, 2);

    // Refused three times: the argument table failed.
    Panel.Frames.clear();
    Steps = 0;
    // Starting from -10, every read-back within reach differs. The three sends are refused, so the
    // write fails on the argument table after the token step.
    argReads = -10;
    EXPECT_FALSE(Data->WriteFormula(TheRow));
    EXPECT_EQ(Panel.FrameBodies().size(), 2 + 6);
    EXPECT_EQ(Link.LastTable, tcKeyFormulaArgs);
    EXPECT_EQ(Steps, 1);
    EXPECT_FALSE(Link.Done);
}

TEST_F(FormulaPanel, LockedRowsAreReadInsteadOfWritten)
{
    for (const bool formulaLocked : {true, false}) {
        Panel.Frames.clear();
        Steps = 0;
        Key(TheRow)->Tokens = "0F";
        Key(TheRow)->Args.clear();
        // A row that is either locked or has its first formula cell enabled gets the read path,
        // not the write path. The loop tries a locked row, then an unlocked row whose cell is
        // disabled.
        Key(TheRow)->FormulaLocked = formulaLocked;
        Data->Decode(TheRow);
        // A logic key whose loop is no logic loop has its row disabled.
        Grid.Cells(1, TheRow)->SetEnabled(formulaLocked);
        EXPECT_TRUE(Data->WriteFormula(TheRow));
        EXPECT_EQ(Panel.FrameBodies(), QStringList({"0000370401", "0000380401"}));
        EXPECT_EQ(Key(TheRow)->Tokens, "759A5F");
        EXPECT_EQ(Key(TheRow)->Args, "300F3101");
        EXPECT_EQ(Row(TheRow).size(), 7);
        // The panel's padded record is untouched, so nothing was written.
        EXPECT_EQ(Panel.Record(tcKeyFormula, Record), QByteArray::fromHex("759A5F0000000000"));
        EXPECT_EQ(Steps, 2);
        EXPECT_TRUE(Link.Done);
    }
}

TEST_F(FormulaPanel, ErrorRepliesFailWithTheirTable)
{
    const struct {
        std::deque<Fault> faults;
        int table;
        int steps;
    } cases[] = {
        {{Fault::Error("00E0")}, tcKeyFormula, 0},
        {{Fault(), Fault::Error("00E0")}, tcKeyFormulaArgs, 1},
    };
    for (const auto &c : cases) {
        UiRecorder::Instance().Reset();
        Panel.Frames.clear();
        Panel.Faults = c.faults;
        Steps = 0;
        EXPECT_FALSE(Data->ReadFormula(TheRow));
        EXPECT_EQ(Link.LastTable, c.table);
        EXPECT_EQ(Steps, c.steps);
        EXPECT_FALSE(Link.Done);
        // A failed read reports "Ошибка чтения" just once.
        EXPECT_EQ(Messages(), QStringList({Shown("Ошибка чтения")}));
        // Half a formula never reaches the key.
        EXPECT_EQ(Key(TheRow)->Tokens, "0F");
        // This holds even when the token table was read before the argument table failed.
        EXPECT_EQ(Row(TheRow), QStringList({"0"}));
    }

    // A read-back answered with an error ends the write at once.
    UiRecorder::Instance().Reset();
    Panel.Frames.clear();
    // The token write goes through, and its read-back gets an error reply.
    Panel.Faults = {Fault(), Fault::Error("00E1")};
    Key(TheRow)->Tokens = "1F";
    EXPECT_FALSE(Data->WriteFormula(TheRow));
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"00013704011F", "0000370401"}));
    EXPECT_EQ(Link.LastTable, tcKeyFormula);
    // A failed write is reported with "Ошибка записи".
    EXPECT_EQ(Messages(), QStringList({Shown("Ошибка записи")}));
}

TEST_F(FormulaPanel, DamagedArgumentRecordLeavesTheKeyAsItWas)
{
    // Two arguments, one argument's worth of record.
    Panel.SetRecord(tcKeyFormula, Record, QByteArray::fromHex("5B5F"));
    // "5B5F" needs two arguments, but the argument record holds only one.
    Panel.SetRecord(tcKeyFormulaArgs, Record, QByteArray::fromHex("1401"));
    EXPECT_FALSE(Data->ReadFormula(TheRow));
    EXPECT_EQ(Link.LastTable, tcKeyFormulaArgs);
    EXPECT_FALSE(Link.Done);
    EXPECT_EQ(Key(TheRow)->Tokens, "0F");
    EXPECT_EQ(Key(TheRow)->Args, "");
    EXPECT_EQ(Row(TheRow), QStringList({"0"}));
    // The one step counted is the token table's. The argument table failed, so the key keeps "0F"
    // and its empty arguments.
    EXPECT_EQ(Steps, 1);
}

TEST_F(FormulaPanel, CancelEndsTheExchangeWithoutAMessage)
{
    // The user cancels while the argument record is awaited.
    auto cancelOn = [this](const QString &prefix) {
        Panel.OnFrame = [this, prefix](const QString &text) {
            if (text.startsWith(prefix)) {
                Rig.Capture.SetActive(false);
                Link.Waiting = false;
                Link.Aborted = true;
            }
        };
    };
    cancelOn("0000380401");
    EXPECT_FALSE(Data->ReadFormula(TheRow));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_EQ(Link.LastTable, tcKeyFormulaArgs);
    EXPECT_EQ(Key(TheRow)->Tokens, "0F");
    EXPECT_EQ(Row(TheRow), QStringList({"0"}));

    // While the tokens' read-back is awaited: no further send.
    Rig.Capture.SetActive(true);
    Panel.Frames.clear();
    cancelOn("0000370401");
    Key(TheRow)->Tokens = "1F";
    EXPECT_FALSE(Data->WriteFormula(TheRow));
    // Flushing gives any late frame time to arrive, so the check below shows that nothing was sent
    // after the cancel.
    Panel.Flush(300);
    EXPECT_EQ(Panel.FrameBodies(), QStringList({"00013704011F", "0000370401"}));
    EXPECT_TRUE(Link.Aborted);
    EXPECT_EQ(Link.LastTable, tcKeyFormula);
    EXPECT_FALSE(Link.Done);
    // Neither cancel showed a message.
    EXPECT_TRUE(Messages().isEmpty());
}
