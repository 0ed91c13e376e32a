// The fake panel's answers, which the end-to-end tests rely on.
#include <gtest/gtest.h>

#include "link/untConnection.h"
#include "support/FakePanel.h"

TEST(FakePanelStore, WritesAreStoredAndReadBack)
{
    FakePanel panel;
    panel.SetRecordSize(0x22, 2);
    EXPECT_EQ(panel.Answer("0001220102" "000A" "00FF"), ""); // accepted: no answer
    EXPECT_EQ(panel.Record(0x22, 1), QByteArray::fromHex("000A"));
    EXPECT_EQ(panel.Record(0x22, 2), QByteArray::fromHex("00FF"));
    EXPECT_EQ(panel.Record(0x22, 3), QByteArray::fromHex("0000")); // never written

    const QString reply = panel.Answer("0000220103");
    EXPECT_EQ(reply.left(10), "0000220103");
    EXPECT_EQ(reply.mid(10, reply.size() - 12), "000A00FF0000");
    EXPECT_EQ(TConnection::CheckSumText(TConnection::CheckSum(reply.left(reply.size() - 2))), reply.right(2));

    // Without a record size the data is shared out evenly.
    EXPECT_EQ(panel.Answer("0001060101" "090000"), "");
    EXPECT_EQ(panel.Record(0x06, 1), QByteArray::fromHex("090000"));

    // A panel that acknowledges writes repeats the write's address.
    panel.AcknowledgeWrites = true;
    EXPECT_EQ(panel.Answer("0001060101" "050301"), "0001060101" "09");
    EXPECT_EQ(panel.Record(0x06, 1), QByteArray::fromHex("050301"));
}

TEST(FakePanelStore, SpecialFormsAndErrors)
{
    FakePanel panel;
    panel.SetRecordSize(0x71, 4);
    panel.SetRecord(0x71, 0x0105, QByteArray::fromHex("11223344"));
    const QString log = panel.Answer("0000710105");
    EXPECT_EQ(log.left(log.size() - 2), "000071010511223344");

    EXPECT_EQ(panel.Answer("0000400101"), "00E0");       // no such table
    panel.SetRecordSize(0x06, 3);
    EXPECT_EQ(panel.Answer("00010601010900"), "00E1");   // data not a whole record
    EXPECT_EQ(panel.Answer("0005060101"), "00E5");       // unknown operation
    EXPECT_EQ(panel.Answer("0100080001"), "");           // another address: silence
}
